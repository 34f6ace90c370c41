#pragma once

#include "engine/KitEngine.h"

/** The taiko kit's engine. */
class OdachronEngine : public KitEngine
{
public:
    explicit OdachronEngine (juce::int64 seed);

    void prepare (double sampleRate) override;
    void reset() override;
    void updateParameters (juce::AudioProcessorValueTreeState& state) override;
    void triggerPad (int pad, int variant, bool living, float velocity, float semitones) override;
    void releasePad (int pad) override;
    void stopRoll (int pad) override;
    void setTempo (double bpm) override;
    void render (EngineOutputs& outputs, int numSamples) override;
    bool isActive() override;

private:
    float sampleRate = 48000.0f;
    double tempo = 120.0;
    float reverbSize = 0.75f;
    juce::Random random;
};

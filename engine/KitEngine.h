#pragma once

#include "engine/EngineOutputs.h"
#include "engine/SharedReverb.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The synthesis engine the processor drives. All calls to one instance come from one thread. */
class KitEngine
{
public:
    virtual ~KitEngine() = default;

    virtual void prepare (double sampleRate) = 0;
    virtual void reset() = 0;
    virtual void updateParameters (juce::AudioProcessorValueTreeState& state) = 0;
    virtual void triggerPad (int pad, int variant, bool living, float velocity, float semitones) = 0;
    virtual void releasePad (int pad) = 0;
    virtual void stopRoll (int pad) { juce::ignoreUnused (pad); }
    virtual void setTempo (double bpm) { juce::ignoreUnused (bpm); }
    virtual void render (EngineOutputs& outputs, int numSamples) = 0;
    virtual bool isActive() = 0;

    SharedReverb sharedReverb;
};

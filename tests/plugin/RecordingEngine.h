#pragma once

#include "engine/KitEngine.h"
#include "engine/parameters/ParameterCache.h"

#include <string>
#include <vector>

/** An engine that writes down every call as a line of text and plays a constant marker level
    per pad from its trigger until its release, so that split points, routing and the output
    stage are observable sample by sample. */
class RecordingEngine : public KitEngine
{
public:
    RecordingEngine()
    {
        for (size_t p = 0; p < levels.size(); ++p)
            levels[p] = 0.01f * (float) (p + 1);
    }

    void prepare (double) override { sounding.fill (false); }
    void reset() override { sounding.fill (false); }
    void updateParameters (const ParameterValues& values) override
    {
        ++updates;
        if (! cache.isResolved())
            cache.resolve (values);
        cache.read (pads, master); // the output stage takes its level from the master values
    }
    void setTempo (double bpm) override { tempos.push_back (bpm); }

    void triggerPad (int pad, int variant, bool living, float velocity, float semitones) override
    {
        log.push_back (juce::String::formatted ("trigger %d v%d %s %.3f %+d", pad, variant,
                                                living ? "living" : "fixed", velocity, (int) semitones)
                           .toStdString());
        sounding[(size_t) pad] = true;
    }

    void releasePad (int pad) override
    {
        log.push_back ("release " + std::to_string (pad));
        sounding[(size_t) pad] = false;
    }

    void stopRoll (int pad) override { log.push_back ("stop " + std::to_string (pad)); }

    void render (EngineOutputs& outputs, int numSamples) override
    {
        const int from = offsetInBlock (outputs.reverbLeft);
        log.push_back ("render " + std::to_string (from) + ".." + std::to_string (from + numSamples));
        lastOutputs = outputs;
        for (size_t p = 0; p < levels.size(); ++p)
            if (sounding[p])
                for (int i = 0; i < numSamples; ++i)
                {
                    outputs.left[p][i] += levels[p];
                    outputs.right[p][i] += levels[p];
                }
        for (int i = 0; i < numSamples; ++i)
        {
            outputs.reverbLeft[i] += reverbLevel;
            outputs.reverbRight[i] += reverbLevel;
        }
    }

    bool isActive() override { return false; }

    /** The block's channels, so that render calls can name their offset within it. */
    void setBlock (const juce::AudioBuffer<float>& buffer) { block = &buffer; }

    /** Index of the block channel that a pointer of the last render call points into, or -1. */
    int channelOf (const float* pointer) const
    {
        for (int ch = 0; ch < block->getNumChannels(); ++ch)
        {
            const auto* start = block->getReadPointer (ch);
            if (pointer >= start && pointer < start + block->getNumSamples())
                return ch;
        }
        return -1;
    }

    std::vector<std::string> log;
    std::vector<double> tempos;
    int updates = 0;
    ParameterCache cache;
    std::array<PadParams, kEnginePads> pads;
    std::array<float, kMaxPads> levels {};
    float reverbLevel = 0.0f;
    std::array<bool, kMaxPads> sounding {};
    EngineOutputs lastOutputs;

private:
    int offsetInBlock (const float* pointer) const
    {
        const int ch = channelOf (pointer);
        return ch < 0 ? -1 : (int) (pointer - block->getReadPointer (ch));
    }

    const juce::AudioBuffer<float>* block = nullptr;
};

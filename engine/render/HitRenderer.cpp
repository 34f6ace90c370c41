#include "engine/render/HitRenderer.h"

#include "common/ParameterScheme.h"
#include "engine/OutputStage.h"
#include "engine/render/TailTrim.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
    constexpr int renderChunk = 512;

    int lengthInSamples (double seconds, double sampleRate)
    {
        const double samples = std::trunc (seconds * sampleRate);
        if (! (samples > 0.0)) // also NaN
            return 0;
        return (int) std::min (samples, (double) INT_MAX);
    }

    /** Renders until the engine falls silent (after at least 20 ms) or the buffer is full;
        returns the number of samples rendered. */
    int renderUntilSilent (KitEngine& engine, juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        const int length = buffer.getNumSamples();
        const int minimum = (int) (0.02 * sampleRate);
        int pos = 0;
        bool active = false;
        do
        {
            const int chunk = std::min (length - pos, renderChunk);
            float* left = buffer.getWritePointer (0, pos);
            float* right = buffer.getWritePointer (1, pos);
            juce::FloatVectorOperations::clear (left, chunk);
            juce::FloatVectorOperations::clear (right, chunk);

            auto outputs = outputsInto (left, right, left, right);
            engine.render (outputs, chunk);
            active = engine.isActive();
            pos += chunk;
        }
        while ((active || pos <= minimum) && pos < length);
        return pos;
    }

    void applyOutputStage (juce::AudioBuffer<float>& buffer, int rendered, float outputDb)
    {
        const float gain = outputStage::decibelsToGain (outputDb);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            outputStage::applyGainAndClip (buffer.getWritePointer (ch), rendered, gain);
    }

    /** What isActive() would say with the reverb switched off: whether voices or rolls sound. */
    bool activeWithoutReverb (KitEngine& engine)
    {
        auto& enabled = engine.sharedReverb.reverbEnabled;
        enabled = false;
        const bool active = engine.isActive();
        enabled = true;
        return active;
    }

    /** The output level, in dB, of the engine's last parameter snapshot. */
    float outputLevel (const KitEngine& engine) { return engine.masterValues()[common::Master::output]; }

    void startHit (KitEngine& engine, const ParameterValues& values, int pad, bool withReverb, double sampleRate)
    {
        engine.updateParameters (values);
        engine.sharedReverb.reverbEnabled = withReverb;
        engine.prepare (sampleRate);
        engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
        engine.stopRoll (pad);
    }

    /** The output stage, the trim and the fade over the rendered part; the buffer ends up that long. */
    void finishHit (juce::AudioBuffer<float>& buffer, int rendered, float outputDb, double sampleRate)
    {
        applyOutputStage (buffer, rendered, outputDb);
        const int length = tailTrim::trimmedLength (buffer, rendered, sampleRate);
        tailTrim::fadeOut (buffer, length);
        // Shrunk in place: no copy, and the pages past the rendered part were never touched.
        buffer.setSize (2, length, true, false, true);
    }
}

juce::AudioBuffer<float> renderSingleHit (KitEngine& engine, const ParameterValues& values,
                                          int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    startHit (engine, values, pad, withReverb, sampleRate);
    const float outputDb = outputLevel (engine);

    // Not cleared here: every chunk is cleared before it renders, and only those are kept.
    juce::AudioBuffer<float> buffer (2, lengthInSamples (maxSeconds, sampleRate));
    const int rendered = buffer.getNumSamples() > 0 ? renderUntilSilent (engine, buffer, sampleRate) : 0;
    finishHit (buffer, rendered, outputDb, sampleRate);
    return buffer;
}

HitPair renderHitPair (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate, double maxSeconds)
{
    HitPair pair;
    renderHitPair (engine, values, pad, sampleRate, maxSeconds, pair);
    return pair;
}

void renderHitPair (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate, double maxSeconds,
                    HitPair& pair)
{
    startHit (engine, values, pad, true, sampleRate);
    const float outputDb = outputLevel (engine);

    // Sized without clearing and, where the buffers already hold as much, without allocating:
    // every chunk is cleared before it renders, and only those are kept.
    const int length = lengthInSamples (maxSeconds, sampleRate);
    pair.withReverb.setSize (2, length, false, false, true);
    pair.dry.setSize (2, length, false, false, true);
    const int minimum = (int) (0.02 * sampleRate);
    int pos = 0;
    int dryRendered = -1;
    bool active = false;
    while (pos < length)
    {
        const int chunk = std::min (length - pos, renderChunk);
        float* wetLeft = pair.withReverb.getWritePointer (0, pos);
        float* wetRight = pair.withReverb.getWritePointer (1, pos);
        float* dryLeft = pair.dry.getWritePointer (0, pos);
        float* dryRight = pair.dry.getWritePointer (1, pos);
        for (float* channel : { wetLeft, wetRight, dryLeft, dryRight })
            juce::FloatVectorOperations::clear (channel, chunk);

        // The pads into the dry pair, the reverb into the other; together they are what one
        // pair holding both receives (the reverb first, then the one sounding pad).
        auto outputs = outputsInto (dryLeft, dryRight, wetLeft, wetRight);
        engine.render (outputs, chunk);
        juce::FloatVectorOperations::add (wetLeft, dryLeft, chunk);
        juce::FloatVectorOperations::add (wetRight, dryRight, chunk);
        active = engine.isActive();
        const bool dryActive = activeWithoutReverb (engine);
        pos += chunk;
        if (dryRendered < 0 && ! (dryActive || pos <= minimum))
            dryRendered = pos;
        if (! (active || pos <= minimum) && dryRendered >= 0)
            break;
    }
    if (dryRendered < 0)
        dryRendered = pos;

    finishHit (pair.withReverb, pos, outputDb, sampleRate);
    finishHit (pair.dry, dryRendered, outputDb, sampleRate);
}

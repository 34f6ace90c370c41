/*
 * Renders one pad hit offline into a stereo buffer, cut to the length of its sound within a time
 * limit. The engine takes the parameters, is prepared and triggered, then renders chunk by chunk
 * until it falls silent. Gain and clipping follow, and last the tail is trimmed and faded.
 */
#include "engine/HitRenderer.h"

#include "common/ParameterScheme.h"
#include "engine/OutputStage.h"
#include "engine/TailTrim.h"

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
        // Limited while still a double: converting a value beyond int's range is undefined.
        return (int) std::min (samples, (double) INT_MAX);
    }

    /** Renders until the engine falls silent (after at least 20 ms) or the buffer is full;
        returns the number of samples rendered. */
    int renderUntilSilent (KitEngine& engine, juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        const int length = buffer.getNumSamples();
        // At 48000 Hz this is 960 samples. Silence is tested only between chunks, so an engine
        // silent from the start goes on after 512 samples and stops at 1024.
        const int minimum = (int) (0.02 * sampleRate);
        int pos = 0;
        bool active = false;
        // The body runs before any test, so the buffer must not be empty; the caller checks that.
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
}

juce::AudioBuffer<float> renderSingleHit (KitEngine& engine, const ParameterValues& values,
                                          int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    engine.updateParameters (values);
    // Set after the snapshot, so that the caller's choice stands whatever the parameters say.
    engine.sharedReverb.reverbEnabled = withReverb;
    const auto* output = values.find (common::masterId::output);
    const float outputDb = output != nullptr ? output->load() : 0.0f;

    engine.prepare (sampleRate);
    engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
    engine.stopRoll (pad);

    juce::AudioBuffer<float> buffer (2, lengthInSamples (maxSeconds, sampleRate));
    buffer.clear();
    const int rendered = buffer.getNumSamples() > 0 ? renderUntilSilent (engine, buffer, sampleRate) : 0;

    // Gain and clipping come before the trim, so that the tail is measured at its final level.
    applyOutputStage (buffer, rendered, outputDb);
    const int length = tailTrim::trimmedLength (buffer, rendered, sampleRate);
    tailTrim::fadeOut (buffer, length);
    buffer.setSize (2, length, true);
    return buffer;
}

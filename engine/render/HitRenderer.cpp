#include "engine/render/HitRenderer.h"

#include "common/ParameterScheme.h"
#include "engine/OutputStage.h"
#include "engine/render/TailTrim.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include <xsimd/xsimd.hpp>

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

namespace
{
    /** The largest magnitude of n samples, none of them NaN (the output stage turns those into silence). */
    float largestMagnitude (const float* x, int n) noexcept
    {
        using Floats = xsimd::batch<float, xsimd::sse2>;
        Floats largest (0.0f);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            largest = xsimd::max (largest, xsimd::abs (Floats::load_unaligned (x + i)));
        alignas (16) float lanes[4];
        largest.store_aligned (lanes);
        float peak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
        for (; i < n; ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    }

    /** The loudest sample of the trimmed, faded hit with its reverb, worked out from the blocks
        as they pass: every block's peak and the last two blocks themselves. Behind the last
        audible sample (above 1e-4) come only quieter ones, and the trim keeps 10 ms after it,
        more than the 64 samples the fade takes: so when the trim cuts the rendering short the
        peak is the loudest sample rendered; when it keeps everything, the fade falls on the
        last two blocks, which are at hand. */
    class PreviewPeak
    {
    public:
        /** Makes room for the next block, which newestChannel then holds. */
        void nextBlock (int frames) noexcept
        {
            auto& older = blocks[(size_t) (count % 2)];
            if (count >= 2)
                peakBefore = std::max (peakBefore, older.peak);
            older.frames = frames;
            ++count;
        }

        /** Takes the newest block's peak, once it holds its final samples. */
        void measure (int frames) noexcept
        {
            auto& block = newest();
            block.peak = std::max (largestMagnitude (block.samples[0].data(), frames), largestMagnitude (block.samples[1].data(), frames));
        }

        float* newestChannel (int channel) noexcept { return newest().samples[(size_t) channel].data(); }

        /** The peak of the rendering trimmed to length and faded, where length is more than
            the 64 faded samples and at least the trim's 10 ms. */
        float peakAfterTrim (juce::int64 length, juce::int64 rendered) const noexcept
        {
            const auto& last = newest();
            const auto& before = blocks[(size_t) (count % 2)];
            float peak = count >= 2 ? std::max (peakBefore, before.peak) : peakBefore;
            if (length < rendered)
                return std::max (peak, last.peak);

            // The last 64 samples are faded: the two blocks sample by sample.
            constexpr int faded = 64;
            peak = peakBefore;
            const juce::int64 fadeStart = rendered - faded;
            juce::int64 first = rendered - last.frames - (count >= 2 ? before.frames : 0);
            for (const Block* block : { count >= 2 ? &before : nullptr, &last })
            {
                if (block == nullptr)
                    continue;
                for (int i = 0; i < block->frames; ++i)
                {
                    const auto j = first + i;
                    const float scale = j < fadeStart ? 1.0f : 1.0f - (float) (j - fadeStart) / (float) faded;
                    for (const auto& channel : block->samples)
                        peak = std::max (peak, std::abs (channel[(size_t) i] * scale));
                }
                first += block->frames;
            }
            return peak;
        }

    private:
        struct Block
        {
            std::array<std::array<float, renderChunk>, 2> samples;
            int frames = 0;
            float peak = 0.0f;
        };

        const Block& newest() const noexcept { return blocks[(size_t) ((count + 1) % 2)]; }
        Block& newest() noexcept { return blocks[(size_t) ((count + 1) % 2)]; }

        std::array<Block, 2> blocks;
        int count = 0;
        float peakBefore = 0.0f; // over every block but the last two
    };

    /** Copies frames from pos of a block into start, as far as start keeps them. */
    void keepStart (juce::AudioBuffer<float>& start, int kept, int pos, const float* left, const float* right, int frames)
    {
        const int n = std::min (frames, kept - pos);
        if (n <= 0)
            return;
        juce::FloatVectorOperations::copy (start.getWritePointer (0, pos), left, n);
        juce::FloatVectorOperations::copy (start.getWritePointer (1, pos), right, n);
    }
}

void renderHitPreview (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate,
                       double maxSeconds, double shownPerDry, HitPreview& preview)
{
    startHit (engine, values, pad, true, sampleRate);
    const float gain = outputStage::decibelsToGain (outputLevel (engine));

    const int length = lengthInSamples (maxSeconds, sampleRate);
    // Sized without clearing and, where the buffer already holds as much, without allocating:
    // only the frames kept are ever written.
    preview.start.setSize (2, length, false, false, true);
    tailTrim::Streaming withReverbTrim (2, sampleRate, false), dryTrim (2, sampleRate, false);
    const int trimKeep = (int) (0.01 * sampleRate) + 1;
    // Below 64 samples of trim the fade could reach an audible sample: keep everything then.
    const int leastKept = trimKeep > 64 ? trimKeep : length;
    int kept = length; // until the dry hit's length is known

    PreviewPeak peak;
    alignas (16) float dryLeft[renderChunk], dryRight[renderChunk];
    const int minimum = (int) (0.02 * sampleRate);
    int pos = 0;
    int dryRendered = -1;
    bool active = false;
    while (pos < length)
    {
        const int chunk = std::min (length - pos, renderChunk);
        peak.nextBlock (chunk);
        float* wetLeft = peak.newestChannel (0);
        float* wetRight = peak.newestChannel (1);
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

        if (dryRendered < 0)
        {
            outputStage::applyGainAndClip (dryLeft, chunk, gain);
            outputStage::applyGainAndClip (dryRight, chunk, gain);
            const float* dry[] { dryLeft, dryRight };
            dryTrim.add (dry, chunk);
        }
        outputStage::applyGainAndClip (wetLeft, chunk, gain);
        outputStage::applyGainAndClip (wetRight, chunk, gain);
        const float* wet[] { wetLeft, wetRight };
        withReverbTrim.add (wet, chunk);
        peak.measure (chunk);
        keepStart (preview.start, kept, pos, wetLeft, wetRight, chunk);

        pos += chunk;
        if (dryRendered < 0 && ! (dryActive || pos <= minimum))
        {
            dryRendered = pos;
            const double shown = std::max (0.0, shownPerDry) * dryRendered;
            kept = std::max ((int) std::min (shown + 1.0, (double) length), std::min (leastKept, length));
        }
        if (! (active || pos <= minimum) && dryRendered >= 0)
            break;
    }

    const int withReverbLength = (int) withReverbTrim.length();
    const int stored = std::min ({ kept, pos, withReverbLength });
    preview.withReverbSamples = withReverbLength;
    preview.drySamples = (int) dryTrim.length();
    preview.start.setSize (2, stored, true, false, true);

    // The fade of the last 64 samples, where it reaches into the kept start.
    const int faded = std::min (withReverbLength, 64);
    const int fadeStart = withReverbLength - faded;
    for (int ch = 0; ch < 2; ++ch)
    {
        float* samples = preview.start.getWritePointer (ch);
        for (int j = fadeStart; j < stored; ++j)
            samples[j] *= 1.0f - (float) (j - fadeStart) / (float) faded;
    }

    preview.peak = withReverbLength <= stored
                       ? std::max (largestMagnitude (preview.start.getReadPointer (0), stored),
                                   largestMagnitude (preview.start.getReadPointer (1), stored))
                       : peak.peakAfterTrim (withReverbLength, pos);
}

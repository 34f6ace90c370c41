#include "engine/render/HitRenderer.h"

#include "common/ParameterScheme.h"
#include "engine/OutputStage.h"
#include "engine/render/TailTrim.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>
#include <exception>
#include <thread>

#include <xsimd/xsimd.hpp>
#include <immintrin.h>
#include <sched.h>

namespace odachron
{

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

namespace
{
    bool allBitsZero (const float* x, int n) noexcept
    {
        uint32_t bits = 0;
        for (int i = 0; i < n; ++i)
            bits |= std::bit_cast<uint32_t> (x[i]);
        return bits == 0;
    }

    /** One block of the hit as the engine rendered it, on its way to the reverb: the pads' sum,
        the send of each of the engine's chunks in order (or, where the engine ran its reverb
        itself, the return), and whether voices still sound. */
    struct EngineBlock
    {
        std::array<std::array<float, renderChunk>, 2> dry;
        std::array<std::array<float, renderChunk>, 2> send;
        std::array<int16_t, renderChunk> chunkLengths;
        int chunkCount = 0;
        bool holdsReturn = false;
        bool sendIsZero = true, dryIsZero = true; // every bit, so +0 only: then neither is read
        bool engineActive = false; // where it holds the return: isActive() with the reverb
        int frames = 0;
        bool voicesActive = false;
    };

    /** Renders the engine a block at a time, either with its reverb, or with its reverb's send
        taken into the block for a reverb of the preview's own to process. */
    class EngineSide final : public SharedReverb::SendTap
    {
    public:
        EngineSide (KitEngine& e, bool takeTheSend) noexcept : engine (e), tapped (takeTheSend)
        {
            if (tapped)
                engine.sharedReverb.sendTap = this;
        }
        ~EngineSide() { engine.sharedReverb.sendTap = nullptr; }

        void render (EngineBlock& into, int frames) noexcept
        {
            block = &into;
            filled = 0;
            into.frames = frames;
            into.chunkCount = 0;
            float* left = into.dry[0].data();
            float* right = into.dry[1].data();
            std::fill_n (left, frames, 0.0f);
            std::fill_n (right, frames, 0.0f);
            into.holdsReturn = ! tapped;
            into.sendIsZero = tapped;
            if (! tapped)
            {
                std::fill_n (into.send[0].data(), frames, 0.0f);
                std::fill_n (into.send[1].data(), frames, 0.0f);
            }
            // With the send taken, the reverb adds nothing to its pointers.
            auto outputs = tapped ? outputsInto (left, right, left, right)
                                  : outputsInto (left, right, into.send[0].data(), into.send[1].data());
            engine.render (outputs, frames);
            into.dryIsZero = allBitsZero (left, frames) && allBitsZero (right, frames);
            into.engineActive = ! tapped && engine.isActive();
            into.voicesActive = voicesSound();
        }

        void take (const float* sendLeft, const float* sendRight, int n) noexcept override
        {
            n = std::min (n, block->frames - filled);
            if (n <= 0)
                return;
            std::copy_n (sendLeft, n, block->send[0].data() + filled);
            std::copy_n (sendRight, n, block->send[1].data() + filled);
            block->sendIsZero = block->sendIsZero && allBitsZero (sendLeft, n) && allBitsZero (sendRight, n);
            block->chunkLengths[(size_t) block->chunkCount++] = (int16_t) n;
            filled += n;
        }

    private:
        /** What isActive() says without the reverb: whether voices or rolls sound. */
        bool voicesSound() noexcept
        {
            if (tapped)
                return engine.isActive(); // its reverb sleeps
            auto& enabled = engine.sharedReverb.reverbEnabled;
            enabled = false;
            const bool active = engine.isActive();
            enabled = true;
            return active;
        }

        KitEngine& engine;
        const bool tapped;
        EngineBlock* block = nullptr;
        int filled = 0;
    };

    /** Runs each block's sends through a reverb prepared as the engine's, adds the pads, and
        takes the lengths, the peak and the start the preview keeps, as one rendering with the
        reverb in the engine gives them. */
    class ReverbSide
    {
    public:
        ReverbSide (const KitEngine& engine, double rate, int limit, double shownPerDry, HitPreview& p)
            : settings (ReverbSettings::of (engine.masterValues())),
              gain (outputStage::decibelsToGain (engine.masterValues()[common::Master::output])),
              sampleRate (rate), length (limit), shown (std::max (0.0, shownPerDry)), preview (p),
              withReverbTrim (2, rate, false), dryTrim (2, rate, false)
        {
            const auto& engineReverb = engine.sharedReverb;
            reverb.reverb.useKernels (engineReverb.reverb.currentKernels());
            reverb.prepare (engineReverb.sampleRate, settings);
            reverb.gateSamplesLeft = engineReverb.gateSamplesLeft; // the hit's hold
            const int trimKeep = (int) (0.01 * rate) + 1;
            // Below 64 samples of trim the fade could reach an audible sample: keep everything then.
            leastKept = trimKeep > 64 ? trimKeep : length;
            minimum = (int) (0.02 * rate);
        }

        /** Takes the next block (and spends its sends); returns whether the rendering goes on. */
        bool take (EngineBlock& block) noexcept
        {
            const int chunk = block.frames;
            peak.nextBlock (chunk);
            float* wetLeft = peak.newestChannel (0);
            float* wetRight = peak.newestChannel (1);
            if (block.holdsReturn)
            {
                std::copy_n (block.send[0].data(), chunk, wetLeft);
                std::copy_n (block.send[1].data(), chunk, wetRight);
            }
            else
            {
                std::fill_n (wetLeft, chunk, 0.0f);
                std::fill_n (wetRight, chunk, 0.0f);
                // A silent send comes from zeros of this thread's own, not through the other's cache.
                float* sendLeft = block.send[0].data();
                float* sendRight = block.send[1].data();
                if (block.sendIsZero)
                {
                    sendLeft = silentSend[0].data();
                    sendRight = silentSend[1].data();
                    std::fill_n (sendLeft, chunk, 0.0f);
                    std::fill_n (sendRight, chunk, 0.0f);
                }
                const juce::ScopedNoDenormals noDenormals; // as the engine renders
                for (int k = 0, at = 0; k < block.chunkCount; ++k)
                {
                    const int n = block.chunkLengths[(size_t) k];
                    reverb.process (sendLeft + at, sendRight + at, n, wetLeft + at, wetRight + at, settings);
                    at += n;
                }
            }
            // The reverb first, then the one sounding pad: what one pair holding both receives.
            const float* dryLeft = block.dry[0].data();
            const float* dryRight = block.dry[1].data();
            if (block.dryIsZero)
            {
                juce::FloatVectorOperations::add (wetLeft, 0.0f, chunk); // -0 + +0 is +0
                juce::FloatVectorOperations::add (wetRight, 0.0f, chunk);
            }
            else
            {
                juce::FloatVectorOperations::add (wetLeft, dryLeft, chunk);
                juce::FloatVectorOperations::add (wetRight, dryRight, chunk);
            }
            const bool active = block.voicesActive || (block.holdsReturn ? block.engineActive : reverb.isRinging (2.0e-5f));

            if (dryRendered < 0)
            {
                alignas (16) float dry[2][renderChunk];
                std::copy_n (dryLeft, chunk, dry[0]);
                std::copy_n (dryRight, chunk, dry[1]);
                outputStage::applyGainAndClip (dry[0], chunk, gain);
                outputStage::applyGainAndClip (dry[1], chunk, gain);
                const float* channels[] { dry[0], dry[1] };
                dryTrim.add (channels, chunk);
            }
            outputStage::applyGainAndClip (wetLeft, chunk, gain);
            outputStage::applyGainAndClip (wetRight, chunk, gain);
            const float* wet[] { wetLeft, wetRight };
            withReverbTrim.add (wet, chunk);
            peak.measure (chunk);
            keepStart (preview.start, kept, pos, wetLeft, wetRight, chunk);

            pos += chunk;
            if (dryRendered < 0 && ! (block.voicesActive || pos <= minimum))
            {
                dryRendered = pos;
                kept = std::max ((int) std::min (shown * dryRendered + 1.0, (double) length), std::min (leastKept, length));
            }
            const bool ended = ! (active || pos <= minimum) && dryRendered >= 0;
            return ! ended && pos < length;
        }

        /** The preview's lengths, kept start (faded where the fade reaches into it) and peak. */
        void finish() noexcept
        {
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

    private:
        const ReverbSettings settings;
        const float gain;
        const double sampleRate;
        const int length;
        const double shown;
        HitPreview& preview;
        SharedReverb reverb;
        std::array<std::array<float, renderChunk>, 2> silentSend;
        tailTrim::Streaming withReverbTrim, dryTrim;
        PreviewPeak peak;
        int leastKept = 0, minimum = 0;
        int kept = length; // until the dry hit's length is known
        int pos = 0;
        int dryRendered = -1;
    };

    /** The blocks between the two sides when each has a thread. Either thread may render the
        engine's next block, one at a time, while the ring has room: the helper does whenever it
        can, and the caller does whenever it waits for a block nobody is rendering (so a helper
        the system keeps off its core costs no more than one thread). The caller alone runs the
        reverb's side. A thread that waits spins rather than sleeps: the next block comes within
        microseconds, far less than a thread takes to wake. */
    struct BlockRing
    {
        static constexpr int size = 16;
        std::array<EngineBlock, size> blocks;
        alignas (64) std::atomic<int> produced { 0 };
        alignas (64) std::atomic<int> consumed { 0 };
        alignas (64) std::atomic<bool> rendering { false }; // a thread holds the engine
        alignas (64) std::atomic<bool> stopped { false };

        /** Renders the next block if nobody else is, the ring has room and the hit goes on;
            returns whether it did. */
        bool renderNext (EngineSide& engineSide, int length) noexcept
        {
            if (rendering.exchange (true, std::memory_order_acquire))
                return false;
            const int block = produced.load (std::memory_order_relaxed); // only the holder writes it
            const juce::int64 pos = (juce::int64) block * renderChunk;  // every block but the last is whole
            const bool room = block - consumed.load (std::memory_order_acquire) < size;
            const bool goesOn = pos < length && ! stopped.load (std::memory_order_acquire);
            if (room && goesOn)
            {
                engineSide.render (blocks[(size_t) (block % size)], (int) std::min ((juce::int64) renderChunk, length - pos));
                produced.store (block + 1, std::memory_order_release);
            }
            rendering.store (false, std::memory_order_release);
            return room && goesOn;
        }

        bool allRendered (int length) const noexcept
        {
            return (juce::int64) produced.load (std::memory_order_acquire) * renderChunk >= length;
        }
    };

    /** A moment's pause in a wait: spinning, then giving the core away between looks. */
    void pauseInWait (int& looks) noexcept
    {
        if (++looks < 200)
            _mm_pause();
        else
            std::this_thread::yield();
    }

    /** Whether this thread may run on more than one core: on one, two threads only take turns. */
    bool mayRunOnTwoCores() noexcept
    {
        cpu_set_t cores;
        if (sched_getaffinity (0, sizeof (cores), &cores) == 0)
            return CPU_COUNT (&cores) > 1;
        return std::thread::hardware_concurrency() > 1;
    }

    /** The engine's side on a thread of its own as well as the caller's, the reverb's on the
        caller's; false when no thread could be started (nothing was rendered then). */
    bool renderOnTwoThreads (EngineSide& engineSide, ReverbSide& reverbSide, int length)
    {
        std::unique_ptr<BlockRing> ring;
        const auto renderAhead = [&ring, &engineSide, length]() noexcept
        {
            auto& r = *ring;
            for (int looks = 0; ! r.stopped.load (std::memory_order_acquire) && ! r.allRendered (length);)
                if (r.renderNext (engineSide, length))
                    looks = 0;
                else
                    pauseInWait (looks);
        };

        std::thread helper;
        try
        {
            ring.reset (new BlockRing); // not cleared: every block is written before it is read
            helper = std::thread (renderAhead);
        }
        catch (const std::exception&) // no thread (std::system_error) or no memory for it
        {
            return false;
        }

        auto& r = *ring;
        for (int block = 0;; ++block)
        {
            for (int looks = 0; r.produced.load (std::memory_order_acquire) <= block;)
                if (! r.renderNext (engineSide, length))
                    pauseInWait (looks);
            if (! reverbSide.take (r.blocks[(size_t) (block % BlockRing::size)]))
            {
                r.stopped.store (true, std::memory_order_release);
                break;
            }
            r.consumed.store (block + 1, std::memory_order_release);
        }
        helper.join();
        return true;
    }
}

void renderHitPreview (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate,
                       double maxSeconds, double shownPerDry, HitPreview& preview, PreviewThreads threads)
{
    startHit (engine, values, pad, true, sampleRate);
    const int length = lengthInSamples (maxSeconds, sampleRate);
    // Sized without clearing and, where the buffer already holds as much, without allocating:
    // only the frames kept are ever written.
    preview.start.setSize (2, length, false, false, true);

    ReverbSide reverbSide (engine, sampleRate, length, shownPerDry, preview);
    const bool twoThreads = threads == PreviewThreads::two && length > renderChunk && mayRunOnTwoCores();
    if (twoThreads)
    {
        EngineSide engineSide (engine, true);
        if (renderOnTwoThreads (engineSide, reverbSide, length))
        {
            reverbSide.finish();
            return;
        }
    }
    {
        EngineSide engineSide (engine, false);
        auto block = std::unique_ptr<EngineBlock> (new EngineBlock);
        for (int pos = 0; pos < length;)
        {
            const int frames = std::min (length - pos, renderChunk);
            engineSide.render (*block, frames);
            pos += frames;
            if (! reverbSide.take (*block))
                break;
        }
    }
    reverbSide.finish();
}

} // namespace odachron

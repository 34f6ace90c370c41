// The editor's preview from one rendering against the two single renderings it stands for: the
// kept start sample for sample, both lengths and the peak, for every pad and for scripted sounds
// that put the loudest sample, the last audible one and the fade where the trim is hardest;
// the same on one thread and with the engine on a thread of its own.
#include "EngineRig.h"

#include "support/IdenticalBuffers.h"

#include <functional>

namespace odachron
{

namespace
{
    constexpr double sr = 44100.0;

    float largestMagnitude (const juce::AudioBuffer<float>& buffer)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            peak = std::max (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
        return peak;
    }

    /** The preview agrees with a rendering with and one without the reverb. */
    ::testing::AssertionResult showsBoth (const HitPreview& preview, const juce::AudioBuffer<float>& withReverb,
                                          const juce::AudioBuffer<float>& dry, double shownPerDry)
    {
        if (preview.withReverbSamples != withReverb.getNumSamples() || preview.drySamples != dry.getNumSamples())
            return ::testing::AssertionFailure() << "lengths " << preview.withReverbSamples << " and " << preview.drySamples
                                                 << " against " << withReverb.getNumSamples() << " and " << dry.getNumSamples();
        const int kept = preview.start.getNumSamples();
        const int needed = std::min (withReverb.getNumSamples(), (int) (shownPerDry * dry.getNumSamples()) + 1);
        if (kept < needed || kept > withReverb.getNumSamples())
            return ::testing::AssertionFailure() << kept << " samples kept, " << needed << " needed";
        juce::AudioBuffer<float> start (2, kept);
        for (int ch = 0; ch < 2; ++ch)
            start.copyFrom (ch, 0, withReverb, ch, 0, kept);
        if (auto same = identical (preview.start, start); ! same)
            return same;
        if (preview.peak != largestMagnitude (withReverb))
            return ::testing::AssertionFailure() << "peak " << preview.peak << " against " << largestMagnitude (withReverb);
        return ::testing::AssertionSuccess();
    }

    /** Plays a scripted dry sound on pad 0 and a scripted reverb return, and rings exactly as
        long as they last: the renderer's cases without the synthesis. */
    class ScriptedEngine : public KitEngine
    {
    public:
        ScriptedEngine (std::function<float (int)> drySound, int dryFrames, std::function<float (int)> wetSound, int wetFrames)
            : dry (std::move (drySound)), wet (std::move (wetSound)), dryLength (dryFrames), wetLength (wetFrames)
        {
        }

        void prepare (double) override { position = 0; }
        void reset() override { position = 0; }
        void updateParameters (const ParameterValues&) override {}
        void triggerPad (int, int, bool, float, float) override {}
        void releasePad (int) override {}
        bool isActive() override { return position < dryLength || (sharedReverb.reverbEnabled && position < wetLength); }

        void render (EngineOutputs& outputs, int n) override
        {
            for (int i = 0; i < n; ++i, ++position)
            {
                // The reverb first, then the pad, as the engine adds them.
                if (sharedReverb.reverbEnabled && position < wetLength)
                {
                    outputs.reverbLeft[i] += wet (position);
                    outputs.reverbRight[i] += -0.5f * wet (position);
                }
                if (position < dryLength)
                {
                    outputs.left[0][i] += dry (position);
                    outputs.right[0][i] += 0.5f * dry (position);
                }
            }
        }

    private:
        std::function<float (int)> dry, wet;
        int dryLength, wetLength, position = 0;
    };
}

TEST (HitPreview, ShowsWhatTheRenderingsWithAndWithoutTheReverbGiveForEveryPad)
{
    // One preview kept from rendering to rendering, as the editor keeps it: after longer and
    // after shorter ones, nothing of an earlier one shows.
    HitPreview kept;
    struct Setting { const char* id; float value; };
    for (const Setting setting : { Setting { "ensemblePlayers", 6 }, Setting { "output", 6 }, Setting { "output", -24 },
                                   Setting { "reverbGate", 120 } })
    {
        PlainParameterValues values;
        setParameter (values, setting.id, setting.value);
        for (int pad = enginePadCount - 1; pad >= 0; --pad)
            for (const double seconds : { 10.0, 0.5 }) // rung out, and cut at the limit
            {
                const auto withReverb = renderHit (values, pad, true, sr, seconds);
                const auto dry = renderHit (values, pad, false, sr, seconds);
                for (const double shownPerDry : { 1.15, 0.0 })
                    for (const auto threads : { PreviewThreads::two, PreviewThreads::one })
                    {
                        OdachronEngine engine (offlineSeed);
                        renderHitPreview (engine, values, pad, sr, seconds, shownPerDry, kept, threads);
                        EXPECT_TRUE (showsBoth (kept, withReverb, dry, shownPerDry))
                            << setting.id << " " << setting.value << ", pad " << pad << ", " << seconds << " s, "
                            << shownPerDry << (threads == PreviewThreads::two ? ", two threads" : ", one thread");
                    }
            }
    }
}

TEST (HitPreview, FindsTheTrimmedLengthAndPeakOfTailsItDoesNotKeep)
{
    const auto click = [] (int i) { return i < 40 ? 0.05f : 0.0f; };
    struct Case
    {
        const char* name;
        std::function<float (int)> wet;
        int wetFrames;
        double seconds;
    };
    const Case cases[] {
        // Loudest in the faded last 64 samples of a rendering cut at the limit.
        { "rising to the limit", [] (int i) { return 1.0e-5f * (float) i; }, 1 << 20, 0.5 },
        // Loud to the end of a rendering that stops by itself: the fade takes its last 64.
        { "loud to its end", [] (int i) { return i % 2 == 0 ? 0.5f : -0.7f; }, 9000, 10.0 },
        // Audible until 5 ms before it stops: the trim keeps everything rendered.
        { "quiet, then silent", [] (int i) { return i < 8600 ? 0.01f : 5.0e-5f; }, 8820, 10.0 },
        // Falls below 1e-4 long before it stops: the trim cuts the quiet end away.
        { "long inaudible end", [] (int i) { return 0.3f * std::exp (-1.0e-3f * (float) i); }, 30000, 10.0 },
        // Loudest just before it falls silent, in the last block rendered, whose end the trim cuts.
        { "loudest in the last block", [] (int i) { return i < 10250 ? 1.0e-5f * (float) i : 0.0f; }, 10300, 10.0 },
        // Nothing audible after the first sample of the tail's own part.
        { "only a first sample", [] (int i) { return i == 0 ? 0.2f : 1.0e-6f; }, 5000, 10.0 },
        // Soft-clipped at the top of a loud swell that ends at the limit.
        { "clipped", [] (int i) { return 2.0f * std::sin (0.001f * (float) i); }, 1 << 20, 0.3 },
    };
    HitPreview kept;
    for (const auto& c : cases)
        for (const int dryFrames : { 40, 1, 6000 })
            for (const double shownPerDry : { 1.15, 0.0, 3.0 })
            {
                const auto engineFor = [&] { return ScriptedEngine (click, dryFrames, c.wet, c.wetFrames); };
                PlainParameterValues values;
                auto withEngine = engineFor(), dryEngine = engineFor(), previewEngine = engineFor();
                const auto withReverb = renderSingleHit (withEngine, values, 0, true, sr, c.seconds);
                const auto dry = renderSingleHit (dryEngine, values, 0, false, sr, c.seconds);
                // Its return is scripted, not the shared reverb's: rendered in the engine, on one thread.
                renderHitPreview (previewEngine, values, 0, sr, c.seconds, shownPerDry, kept, PreviewThreads::one);
                EXPECT_TRUE (showsBoth (kept, withReverb, dry, shownPerDry))
                    << c.name << ", dry " << dryFrames << " samples, " << shownPerDry;
            }
}

TEST (HitPreview, IsEmptyWhenTheLimitIsBelowOneSample)
{
    HitPreview preview;
    PlainParameterValues values;
    OdachronEngine engine (offlineSeed);
    renderHitPreview (engine, values, 0, sr, 1.0e-6, 1.15, preview);
    EXPECT_EQ (preview.start.getNumSamples(), 0);
    EXPECT_EQ (preview.withReverbSamples, 0);
    EXPECT_EQ (preview.drySamples, 0);
    EXPECT_EQ (preview.peak, 0.0f);
}

} // namespace odachron

/*
 * Renders single pad hits offline through renderHit and checks the finished stereo buffers sample
 * by sample. Each test starts from default PlainParameterValues, changes at most a parameter or
 * two, and compares one render with another or with a length worked out from its own samples. That
 * works because equal parameters give equal buffers, which the first test establishes and the
 * fade, clipping and roll tests rely on.
 */
#include "EngineRig.h"

#include "engine/render/HitRenderer.h"
#include "engine/OutputStage.h"
#include "support/BufferMeasures.h"
#include "support/IdenticalBuffers.h"

namespace
{
    constexpr double sr = 44100.0;
}

TEST (RenderHit, EqualParametersGiveIdenticalBuffersForEveryPad)
{
    PlainParameterValues values;
    setParameter (values, "ensemblePlayers", 6);
    for (int pad = 0; pad < (int) padTable().size(); ++pad)
    {
        const auto first = renderHit (values, pad, true, sr, 3.0);
        const auto second = renderHit (values, pad, true, sr, 3.0);
        // Two silent buffers would also be identical, so the hit has to be audible before the
        // comparison means anything.
        EXPECT_GT (first.getMagnitude (0, first.getNumSamples()), 0.01f) << "pad " << pad << " sounds";
        EXPECT_TRUE (identical (first, second)) << "pad " << pad;
    }
}

TEST (RenderHit, TrimsToTheLastAudibleSamplePlus10ms)
{
    PlainParameterValues values;
    const auto atFullLevel = renderHit (values, padIndex ("kachi"), false, sr, 10.0);
    EXPECT_EQ (atFullLevel.getNumChannels(), 2);
    // lastAbove gives the index of the last sample over 1.0e-4, 441 samples are 10 ms at 44.1 kHz,
    // and the 1 turns an index into a count.
    EXPECT_EQ (atFullLevel.getNumSamples(), lastAbove (atFullLevel, 1.0e-4f) + 441 + 1);
    EXPECT_LT (atFullLevel.getNumSamples(), (int) (0.2 * sr)) << "a click, not the 10 s limit";

    setParameter (values, "output", -24);
    const auto quiet = renderHit (values, padIndex ("kachi"), false, sr, 10.0);
    EXPECT_EQ (quiet.getNumSamples(), lastAbove (quiet, 1.0e-4f) + 441 + 1);
    // At -24 dB the tail sinks below the fixed threshold sooner. Trimming before the gain would
    // give both renders the same length.
    EXPECT_LT (quiet.getNumSamples(), atFullLevel.getNumSamples()) << "trimmed after the output gain";
}

TEST (RenderHit, AHitCutAtTheLimitEndsWithA64SampleFade)
{
    PlainParameterValues values;
    const int pad = padIndex ("impact");
    const auto cut = renderHit (values, pad, false, sr, 0.5);
    const auto longer = renderHit (values, pad, false, sr, 1.0);
    ASSERT_EQ (cut.getNumSamples(), (int) (0.5 * sr));

    // The cut render has 22050 samples, so its fade starts at 21986. The one-second render
    // supplies the unfaded values for the same positions. The factor runs from 1 at k = 0 to 1/64
    // at k = 63, so the last sample is not forced to zero.
    const int start = cut.getNumSamples() - 64;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < start; i += 97)
            ASSERT_EQ (cut.getSample (ch, i), longer.getSample (ch, i)) << i;
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ (cut.getSample (ch, start + k), longer.getSample (ch, start + k) * (1.0f - (float) k / 64.0f)) << k;
    }
}

TEST (RenderHit, PlusSixDecibelsIsSoftClippedAndNeverReachesFullScale)
{
    PlainParameterValues values;
    const int pad = padIndex ("impact");
    const auto unity = renderHit (values, pad, false, sr, 2.0);
    // Below 0.8 the soft clipper leaves samples unchanged, so this render can stand in for the
    // clipper's input once it is scaled.
    ASSERT_LT (unity.getMagnitude (0, unity.getNumSamples()), 0.8f) << "the 0 dB render is not clipped";
    setParameter (values, "output", 6);
    const auto loud = renderHit (values, pad, false, sr, 2.0);

    const float gain = outputStage::decibelsToGain (6.0f);
    int clipped = 0;
    // The shorter length keeps both reads in range, and dropping 64 samples keeps a possible end
    // fade out of the exact comparison.
    const int compared = std::min (unity.getNumSamples(), loud.getNumSamples()) - 64;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < compared; ++i)
        {
            const float scaled = unity.getSample (ch, i) * gain;
            ASSERT_EQ (loud.getSample (ch, i), outputStage::softClip (scaled)) << i;
            // The gain is about 1.995, so a sample counts as clipped once it exceeds roughly 0.4
            // in the 0 dB render.
            clipped += std::abs (scaled) > 0.8f ? 1 : 0;
        }
    }
    EXPECT_GT (clipped, 100);
    EXPECT_LT (loud.getMagnitude (0, loud.getNumSamples()), 1.0f);
}

TEST (RenderHit, APadWithARollPlaysOneStroke)
{
    PlainParameterValues values;
    const int pad = padIndex ("odaiko");
    const auto single = renderHit (values, pad, true, sr, 4.0);
    setParameter (values, "odaikoRoll", 3);
    EXPECT_TRUE (identical (renderHit (values, pad, true, sr, 4.0), single));
}

TEST (RenderHit, TinyLimitsGiveAnEmptyBuffer)
{
    PlainParameterValues values;
    // A microsecond is 0.044 samples and truncates to none; a negative limit must give an empty
    // buffer too, not a negative length.
    for (double seconds : { 0.0, 1.0e-6, -1.0 })
    {
        const auto buffer = renderHit (values, 0, true, sr, seconds);
        EXPECT_EQ (buffer.getNumChannels(), 2);
        EXPECT_EQ (buffer.getNumSamples(), 0) << seconds;
    }
}


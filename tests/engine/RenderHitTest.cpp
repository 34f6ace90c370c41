#include "EngineRig.h"

#include "engine/HitRenderer.h"
#include "engine/OutputStage.h"
#include "plugin/TreeParameterValues.h"
#include "support/IdenticalBuffers.h"

namespace
{
    constexpr double sr = 44100.0;

    int lastAudible (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = buffer.getNumSamples() - 1; i > 0; --i)
            if (std::abs (buffer.getSample (0, i)) > 1.0e-4f || std::abs (buffer.getSample (1, i)) > 1.0e-4f)
                return i;
        return 0;
    }
}

TEST (RenderHit, EqualParametersGiveIdenticalBuffersForEveryPad)
{
    KitProcessor processor;
    setParameter (processor, "ensemblePlayers", 6);
    for (int pad = 0; pad < processor.numPads(); ++pad)
    {
        const auto first = processor.renderHit (pad, true, sr, 3.0);
        const auto second = processor.renderHit (pad, true, sr, 3.0);
        EXPECT_GT (first.getMagnitude (0, first.getNumSamples()), 0.01f) << "pad " << pad << " sounds";
        EXPECT_TRUE (identical (first, second)) << "pad " << pad;
    }
}

TEST (RenderHit, TrimsToTheLastAudibleSamplePlus10ms)
{
    KitProcessor processor;
    const auto atFullLevel = processor.renderHit (padIndex ("kachi"), false, sr, 10.0);
    EXPECT_EQ (atFullLevel.getNumChannels(), 2);
    EXPECT_EQ (atFullLevel.getNumSamples(), lastAudible (atFullLevel) + 441 + 1);
    EXPECT_LT (atFullLevel.getNumSamples(), (int) (0.2 * sr)) << "a click, not the 10 s limit";

    setParameter (processor, "output", -24);
    const auto quiet = processor.renderHit (padIndex ("kachi"), false, sr, 10.0);
    EXPECT_EQ (quiet.getNumSamples(), lastAudible (quiet) + 441 + 1);
    EXPECT_LT (quiet.getNumSamples(), atFullLevel.getNumSamples()) << "trimmed after the output gain";
}

TEST (RenderHit, AHitCutAtTheLimitEndsWithA64SampleFade)
{
    KitProcessor processor;
    const int pad = padIndex ("impact");
    const auto cut = processor.renderHit (pad, false, sr, 0.5);
    const auto longer = processor.renderHit (pad, false, sr, 1.0);
    ASSERT_EQ (cut.getNumSamples(), (int) (0.5 * sr));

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
    KitProcessor processor;
    const int pad = padIndex ("impact");
    const auto unity = processor.renderHit (pad, false, sr, 2.0);
    ASSERT_LT (unity.getMagnitude (0, unity.getNumSamples()), 0.8f) << "the 0 dB render is not clipped";
    setParameter (processor, "output", 6);
    const auto loud = processor.renderHit (pad, false, sr, 2.0);

    const float gain = outputStage::decibelsToGain (6.0f);
    int clipped = 0;
    const int compared = std::min (unity.getNumSamples(), loud.getNumSamples()) - 64;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < compared; ++i)
        {
            const float scaled = unity.getSample (ch, i) * gain;
            ASSERT_EQ (loud.getSample (ch, i), outputStage::softClip (scaled)) << i;
            clipped += std::abs (scaled) > 0.8f ? 1 : 0;
        }
    }
    EXPECT_GT (clipped, 100);
    EXPECT_LT (loud.getMagnitude (0, loud.getNumSamples()), 1.0f);
}

TEST (RenderHit, APadWithARollPlaysOneStroke)
{
    KitProcessor processor;
    const int pad = padIndex ("odaiko");
    const auto single = processor.renderHit (pad, true, sr, 4.0);
    setParameter (processor, "odaikoRoll", 3);
    EXPECT_TRUE (identical (processor.renderHit (pad, true, sr, 4.0), single));
}

TEST (RenderHit, TinyLimitsGiveAnEmptyBuffer)
{
    KitProcessor processor;
    for (double seconds : { 0.0, 1.0e-6, -1.0 })
    {
        const auto buffer = processor.renderHit (0, true, sr, seconds);
        EXPECT_EQ (buffer.getNumChannels(), 2);
        EXPECT_EQ (buffer.getNumSamples(), 0) << seconds;
    }
}

TEST (RenderHit, ThePreviewPairIsTwoSingleRenderingsBitForBit)
{
    KitProcessor processor;
    setParameter (processor, "ensemblePlayers", 6);
    setParameter (processor, "reverbGate", 120);
    const auto singleHit = [&processor] (int pad, bool withReverb, double seconds) {
        auto engine = processor.kit.engineFactory (kOfflineSeed);
        return renderSingleHit (*engine, TreeParameterValues { processor.valueTreeState }, pad, withReverb, sr, seconds);
    };
    for (int pad = 0; pad < processor.numPads(); ++pad)
        for (const double seconds : { 10.0, 0.5 }) // rung out, and cut at the limit
        {
            const auto full = processor.renderHit (pad, true, sr, seconds);
            const auto dry = processor.renderHit (pad, false, sr, seconds);
            EXPECT_TRUE (identical (full, singleHit (pad, true, seconds))) << "pad " << pad << ", " << seconds << " s";
            EXPECT_TRUE (identical (dry, singleHit (pad, false, seconds))) << "pad " << pad << ", " << seconds << " s";
        }
}

TEST (RenderHit, ADryRequestAfterAParameterMovedRendersAfresh)
{
    KitProcessor processor;
    const int pad = padIndex ("nagado");
    processor.renderHit (pad, true, sr, 10.0);
    setParameter (processor, "nagadoTune", 300);
    const auto dry = processor.renderHit (pad, false, sr, 10.0);
    auto engine = processor.kit.engineFactory (kOfflineSeed);
    EXPECT_TRUE (identical (dry, renderSingleHit (*engine, TreeParameterValues { processor.valueTreeState }, pad, false, sr, 10.0)));

    processor.renderHit (pad, true, sr, 10.0);
    const auto otherPad = processor.renderHit (padIndex ("kachi"), false, sr, 10.0);
    EXPECT_LT (otherPad.getNumSamples(), (int) (0.2 * sr)) << "the Kachi, not the Nagado kept for the preview";
}

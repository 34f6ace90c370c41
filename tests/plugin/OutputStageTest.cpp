/*
 * Checks what the processor does to the engine's sound on its way out: the output level, its ramp
 * and the soft clip on each channel. The tests give pads known constant levels, start them with
 * click and compare single samples of the buffer.
 */
#include "ProcessorHarness.h"

#include <cmath>

namespace odachron
{

using OutputStage = ProcessorHarness;

TEST_F (OutputStage, SoftClipBendsEveryChannelAboveTheKneeAndNeverPassesOne)
{
    struct Case { float in, out; };
    // Up to 0.8 the signal passes unchanged; above it the output is 0.8 + 0.2 * tanh ((in - 0.8) /
    // 0.2). So 0.9 gives 0.8 + 0.2 * tanh (0.5) = 0.8924.
    const Case cases[] { { 0.5f, 0.5f }, { 0.8f, 0.8f }, { 0.9f, 0.8924f }, { 3.0f, 1.0f },
                         { -0.9f, -0.8924f }, { -3.0f, -1.0f } };
    for (int p = 0; p < 6; ++p)
    {
        engine->levels[(size_t) p] = cases[p].in;
        setParameter (processor.kit.pads[(size_t) p].ownOutParamId, 1.0f);
    }
    engine->levels[6] = engine->levels[7] = 0.6f; // both on Main: clipped after they add up
    click ({ 0, 1, 2, 3, 4, 5, 6, 7 });

    // Pad p with its own output plays on channels 2(p + 1) and the next, after Main on 0 and 1.
    for (int p = 0; p < 6; ++p)
        for (const int ch : { 2 * (p + 1), 2 * (p + 1) + 1 })
        {
            const float out = buffer.getSample (ch, 0);
            EXPECT_NEAR (out, cases[p].out, 1.0e-4f) << cases[p].in;
            EXPECT_LE (std::abs (out), 1.0f);
        }
    // The sum 1.2 is 0.4 above the knee, hence tanh (2). Clipped one by one, the pads would pass
    // unbent.
    EXPECT_NEAR (buffer.getSample (0, 0), 0.8f + 0.2f * std::tanh (2.0f), 1.0e-5f);
}

TEST_F (OutputStage, LevelChangeRampsLinearlyOver50Milliseconds)
{
    engine->levels[0] = 0.5f;
    click ({ 0 });
    setParameter ("output", -6.0f);

    std::vector<float> main;
    for (int block = 0; block < 6; ++block)
    {
        process();
        main.insert (main.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    const float target = std::pow (10.0f, -6.0f / 20.0f);
    const int rampSamples = (int) (0.05 * sampleRate);
    EXPECT_NEAR (target, 0.501f, 0.001f);
    EXPECT_LT (main[0], 0.5f);
    // The gain moves linearly, not in decibels: halfway it is about 0.75.
    EXPECT_NEAR (main[(size_t) rampSamples / 2 - 1], 0.5f * (1.0f + target) / 2.0f, 1.0e-4f);
    EXPECT_GT (main[(size_t) rampSamples - 2], 0.5f * target);
    EXPECT_NEAR (main[(size_t) rampSamples - 1], 0.5f * target, 1.0e-5f);
    EXPECT_NEAR (main.back(), 0.5f * target, 1.0e-5f);
}

TEST_F (OutputStage, LevelAtPrepareAppliesAtOnce)
{
    setParameter ("output", -24.0f);
    // Preparing again sets the level without a ramp, so the first sample already has it.
    processor.prepareToPlay (sampleRate, blockSize);
    engine->levels[0] = 0.5f;
    click ({ 0 });
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f * 0.0631f, 1.0e-4f);
    EXPECT_NEAR (buffer.getSample (0, blockSize - 1), 0.5f * 0.0631f, 1.0e-4f);
}

} // namespace odachron

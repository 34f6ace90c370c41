#include "EngineRig.h"

#include "engine/chain/PadChain.h"

namespace
{
    constexpr float sr = 48000.0f;
    const SaturateKernel saturate = engineKernels::forThisProcessor().saturate;

    PadParams chainParams (float drive, float crush, float distance, float crushFadeMs = 0.0f)
    {
        PadParams p;
        p.values[Kind::drive] = drive;
        p.values[Kind::crush] = crush;
        p.values[Kind::distance] = distance;
        p.values[Kind::crushFade] = crushFadeMs;
        return p;
    }

    /** A test signal: a sine with some noise, below full scale. */
    std::vector<float> signal (int n, int seed = 3)
    {
        juce::Random random (seed);
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = 0.6f * std::sin (0.01f * (float) i) + 0.2f * (random.nextFloat() - 0.5f);
        return x;
    }

    /** Runs the chain over the signal in chunks of 256, left and right alike. */
    std::vector<float> runChain (PadChannelState& state, const PadParams& p, std::vector<float> x)
    {
        auto right = x;
        for (size_t pos = 0; pos < x.size(); pos += 256)
        {
            const int n = (int) std::min<size_t> (256, x.size() - pos);
            processPadChain (state, p, sr, saturate, x.data() + pos, right.data() + pos, n);
        }
        return x;
    }
}

TEST (PadChain, AllAtZeroLeavesTheSignalBitExact)
{
    PadChannelState state;
    const auto input = signal (4096);
    EXPECT_EQ (runChain (state, chainParams (0, 0, 0), input), input);
}

TEST (PadChain, FullCrushHoldsFor41SamplesInStepsOfAHalf)
{
    PadChannelState state;
    const auto output = runChain (state, chainParams (0, 1, 0), signal (41 * 40));
    ASSERT_GT (*std::max_element (output.begin(), output.end()), 0.4f);
    for (size_t i = 0; i < output.size(); ++i)
    {
        // (the dry signal is mixed out completely, up to float rounding)
        EXPECT_NEAR (output[i], output[i / 41 * 41], 1.0e-6f) << i;
        EXPECT_NEAR (output[i], std::round (output[i] * 2.0f) / 2.0f, 1.0e-6f) << i;
    }
}

TEST (PadChain, CrushMixesCrushedAndDrySignal)
{
    // At Crush 0.3 a held sample replaces 90 % of the dry one; from 1/3 on all of it.
    const struct { float crush, mix; } cases[] { { 0.3f, 0.9f }, { 0.5f, 1.0f } };
    for (const auto& c : cases)
    {
        PadChannelState state;
        std::vector<float> x { 0.3f };
        auto right = x;
        processPadChain (state, chainParams (0, c.crush, 0), sr, saturate, x.data(), right.data(), 1);
        const float levels = std::exp2 (15.0f - 14.0f * std::pow (c.crush, 0.7f));
        const float crushed = std::round (0.3f * levels) / levels;
        EXPECT_NEAR (x[0], 0.3f + (crushed - 0.3f) * c.mix, 1.0e-7f) << c.crush;
    }
}

TEST (PadChain, CrushFadeStartsCleanAndReachesFullCrushAfterItsLengthIn16SampleSteps)
{
    // A crush this light never holds (and from step 256 on the step's amount is above the
    // chain's bypass threshold), so each sample depends only on the crush amount in force.
    const float crush = 0.15f;
    const int fadeSamples = 24000; // 500 ms at 48 kHz
    const auto input = signal (30000);

    PadChannelState fading;
    fading.samplesSinceStrike = 0.0;
    const auto faded = runChain (fading, chainParams (0, crush, 0, 500.0f), input);
    PadChannelState full;
    const auto crushed = runChain (full, chainParams (0, crush, 0, 0.0f), input);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (faded[(size_t) i], input[(size_t) i]) << "clean while the fade is at 0: " << i;
    for (int step = 256; step < fadeSamples; step += 16)
    {
        PadChannelState fixed; // the amount of this 16-sample step, held for the whole signal
        const float u = (float) step / (float) fadeSamples * crush;
        const auto expected = runChain (fixed, chainParams (0, u, 0), input);
        for (int i = step; i < step + 16; i += 5)
            ASSERT_EQ (faded[(size_t) i], expected[(size_t) i]) << "sample " << i;
        step += 16 * 97; // a sample of the steps is enough
    }
    for (int i = fadeSamples; i < 30000; ++i)
        ASSERT_EQ (faded[(size_t) i], crushed[(size_t) i]) << "full crush from " << fadeSamples << ": " << i;
}

TEST (PadChain, ADirectHitRestartsTheCrushFadeButARollStrokeDoesNot)
{
    EngineRig rig;
    const int pad = padIndex ("nagado");
    rig.set ("nagadoRoll", 1);
    rig.set ("nagadoCrush", 50);
    rig.set ("nagadoCrushFade", 500);
    rig.apply();
    EXPECT_EQ (rig.engine.padChannel (pad).samplesSinceStrike, 1.0e9);

    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    EXPECT_EQ (rig.engine.padChannel (pad).samplesSinceStrike, 0.0);
    rig.render (30000); // two roll strokes, at 12000 and 24000
    EXPECT_EQ (rig.engine.padChannel (pad).samplesSinceStrike, 30000.0);

    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    EXPECT_EQ (rig.engine.padChannel (pad).samplesSinceStrike, 0.0);
}

// The reverb return must be the shared reverb applied to the processed pad times
// Space x (1 + Distance), and nothing when Space is 0.
TEST (PadChain, TheReverbSendIsSpaceTimesOnePlusDistance)
{
    const struct { float space, distance, send; } cases[] {
        { 50.0f, 0.0f, 0.5f }, { 50.0f, 100.0f, 1.0f }, { 0.0f, 100.0f, 0.0f }
    };
    const int n = 24000;
    for (const auto& c : cases)
    {
        EngineRig rig;
        const int pad = padIndex ("okedo");
        rig.set ("okedoSpace", c.space);
        rig.set ("okedoDistance", c.distance);
        rig.apply();
        rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
        const auto out = rig.render (n, 256);

        SharedReverb reference;
        reference.prepare (48000.0f, ReverbSettings {});
        std::vector<float> sendL ((size_t) n), sendR ((size_t) n), expectedL ((size_t) n), expectedR ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            sendL[(size_t) i] = out.left (pad)[i] * c.send;
            sendR[(size_t) i] = out.right (pad)[i] * c.send;
        }
        reference.process (sendL.data(), sendR.data(), n, expectedL.data(), expectedR.data(), ReverbSettings {});

        float worst = 0.0f;
        for (int i = 0; i < n; ++i)
            worst = std::max (worst, std::abs (out.reverb.getSample (0, i) - expectedL[(size_t) i]));
        EXPECT_LT (worst, 1.0e-6f) << "space " << c.space << " distance " << c.distance;
        if (c.send == 0.0f)
            EXPECT_EQ (out.reverb.getMagnitude (0, n), 0.0f);
        else
            EXPECT_GT (out.reverb.getMagnitude (0, n), 1.0e-3f);
    }
}

// A pad that plays nothing this chunk and whose chain is at rest skips the chain's work: that is
// only sound if the full chain would turn the same silence into exact zeros and leave the same
// state behind, chunk after chunk, whatever the settings and wherever the crusher's hold and
// fade stand.
TEST (PadChain, AnIdleChainAtRestMatchesTheFullChainOnSilence)
{
    const struct Case
    {
        const char* name;
        float drive, crush, distance, fadeMs;
        int32_t crushHold;
        double samplesSinceStrike;
        float leftoverHeld, leftoverFilter; // state left in stages that are switched off
    } cases[] {
        { "everything off", 0, 0, 0, 0, 1048576, 1.0e9, 0, 0 },
        { "drive", 1, 0, 0, 0, 1048576, 1.0e9, 0, 0 },
        { "full crush mid-hold", 0, 1, 0, 0, 17, 1.0e9, 0, 0 },
        { "crush fading in", 0, 0.5f, 0, 300, 3, 100, 0, 0 },
        { "crush fade ending", 0, 0.3f, 0, 50, 0, 2300, 0, 0 },
        { "distance", 0, 0, 1, 0, 1048576, 1.0e9, 0, 0 },
        { "all on", 0.5f, 0.8f, 0.6f, 200, 5, 0, 0, 0 },
        { "leftovers in switched-off stages", 0.2f, 0, 0, 0, 9, 1.0e9, 0.25f, 0.1f },
    };
    const int chunks[] { 256, 1, 37, 256, 100, 0, 256 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto params = chainParams (c.drive, c.crush, c.distance, c.fadeMs);
        PadChannelState full;
        full.crushHold = c.crushHold;
        full.samplesSinceStrike = c.samplesSinceStrike;
        full.crushHeldLeft = full.crushHeldRight = c.leftoverHeld;
        full.distanceLeft.ic1 = full.distanceRight.ic2 = c.leftoverFilter;
        PadChannelState idle = full;
        ASSERT_TRUE (chainIsAtRest (full, params));

        for (const int n : chunks)
        {
            std::vector<float> fullLeft (256), fullRight (256), idleLeft (256), idleRight (256);
            processPadChain (full, params, sr, saturate, fullLeft.data(), fullRight.data(), n);
            idlePadChain (idle, params, sr, idleLeft.data(), idleRight.data(), n);

            for (int i = 0; i < 256; ++i)
            {
                ASSERT_EQ (fullLeft[(size_t) i], 0.0f) << i;
                ASSERT_EQ (fullRight[(size_t) i], 0.0f) << i;
                ASSERT_EQ (idleLeft[(size_t) i], 0.0f) << i;
                ASSERT_EQ (idleRight[(size_t) i], 0.0f) << i;
            }
            EXPECT_EQ (idle.crushHold, full.crushHold);
            EXPECT_EQ (idle.crushHeldLeft, full.crushHeldLeft);
            EXPECT_EQ (idle.crushHeldRight, full.crushHeldRight);
            EXPECT_EQ (idle.samplesSinceStrike, full.samplesSinceStrike);
            for (const auto* states : { &full, &idle })
                EXPECT_TRUE (chainIsAtRest (*states, params));
        }
    }
}

TEST (PadChain, AChainHoldingASignalIsNotAtRest)
{
    // Each of these turns silence into sound, so an idle pad with such a chain must run it.
    PadChannelState crushHolding;
    crushHolding.crushHold = 0;
    crushHolding.crushHeldRight = 0.25f;
    PadChannelState filterRinging;
    filterRinging.distanceLeft.ic2 = 0.1f;
    const struct { const char* name; PadChannelState state; PadParams params; } cases[] {
        { "crusher holding a value", crushHolding, chainParams (0, 1, 0) },
        { "distance filter ringing", filterRinging, chainParams (0, 0, 1) },
    };
    for (auto c : cases)
    {
        EXPECT_FALSE (chainIsAtRest (c.state, c.params)) << c.name;
        std::vector<float> left (256), right (256);
        processPadChain (c.state, c.params, sr, saturate, left.data(), right.data(), 256);
        const float peak = std::max (juce::FloatVectorOperations::findMaximum (left.data(), 256),
                                     juce::FloatVectorOperations::findMaximum (right.data(), 256));
        EXPECT_GT (peak, 0.0f) << c.name;
    }
}

// The shared reverb: its gate, its peak meter and how it starts after prepare.
#include "engine/reverb/SharedReverb.h"
#include "engine/OdachronEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr float rate = 48000.0f;

    // A bare reverb with its gate time in milliseconds as the one setting that varies. prepare and
    // process get the same settings, so nothing ramps between two values during a test. The
    // outputs are cleared on every run and hold the latest run only.
    struct ReverbRig
    {
        explicit ReverbRig (float gateMs) : gate (gateMs) { reverb.prepare (rate, { 0.75f, gate, 1.0f }); }

        // Runs n samples of silence (or of the given send value at the first sample).
        void run (int n, float impulse = 0.0f)
        {
            std::vector<float> sendL ((size_t) n), sendR ((size_t) n);
            outL.assign ((size_t) n, 0.0f);
            outR.assign ((size_t) n, 0.0f);
            // An empty run has no first sample to write the impulse to.
            if (n > 0)
                sendL[0] = sendR[0] = impulse;
            reverb.process (sendL.data(), sendR.data(), n, outL.data(), outR.data(), { 0.75f, gate, 1.0f });
        }

        int ms (float milliseconds) const { return (int) (milliseconds * 0.001f * rate); }

        SharedReverb reverb;
        float gate;
        std::vector<float> outL, outR;
    };
}

TEST (SharedReverbGate, BelowOneMillisecondNeverGates)
{
    ReverbRig rig (0.9f);
    rig.run (rig.ms (500));
    // No hold was ever requested, yet the envelope stays fully open for half a second.
    EXPECT_FLOAT_EQ (rig.reverb.gateEnvelope, 1.0f);
}

TEST (SharedReverbGate, ClosesWithThirtyMillisecondsOnceHoldsRunOut)
{
    ReverbRig rig (150.0f);
    rig.run (rig.ms (30));
    // Without a hold the gate closes from the first sample. Thirty milliseconds is the time
    // constant, not the whole closing time: the envelope is then at about 0.37, and after 300 ms
    // at e^-10, about 0.00005.
    EXPECT_NEAR (rig.reverb.gateEnvelope, std::exp (-1.0f), 0.01f);
    rig.run (rig.ms (270));
    EXPECT_LT (rig.reverb.gateEnvelope, 1.0e-4f);
}

TEST (SharedReverbGate, HoldsExtendAndAShorterHoldNeverShortens)
{
    ReverbRig rig (150.0f);
    rig.reverb.holdGate (150.0f);
    rig.run (rig.ms (100));
    rig.reverb.holdGate (150.0f);
    rig.reverb.holdGate (20.0f);
    // The first hold of 7200 samples has 2400 left after 100 ms. The second raises that to 7200
    // rather than adding to it, and the 20 ms one, 960 samples, changes nothing.
    EXPECT_EQ (rig.reverb.gateSamplesLeft, rig.ms (150));

    // Stops one sample before the hold ends, with the gate still open. The next run uses up that
    // sample and then closes for exactly one time constant.
    rig.run (rig.ms (150) - 1);
    EXPECT_GT (rig.reverb.gateEnvelope, 0.999f);
    EXPECT_EQ (rig.reverb.gateSamplesLeft, 1);
    rig.run (rig.ms (30) + 1);
    EXPECT_NEAR (rig.reverb.gateEnvelope, std::exp (-1.0f), 0.01f);
}

TEST (SharedReverbGate, ReopensWithTheOneMillisecondAttack)
{
    ReverbRig rig (100.0f);
    rig.run (rig.ms (300));
    ASSERT_LT (rig.reverb.gateEnvelope, 1.0e-3f);
    rig.reverb.holdGate (100.0f);
    rig.run (rig.ms (1));
    // One time constant of the attack covers about 63 % of the way from closed to open.
    EXPECT_NEAR (rig.reverb.gateEnvelope, 1.0f - std::exp (-1.0f), 0.01f);
}

TEST (SharedReverb, DisabledAddsNothingAndHoldsTheGate)
{
    ReverbRig rig (150.0f);
    rig.reverb.reverbEnabled = false;
    rig.reverb.holdGate (150.0f);
    // A leftover peak, so that the zero expected below shows that the disabled reverb clears its
    // meter.
    rig.reverb.reverbPeak = 0.5f;
    rig.run (512, 1.0f);
    for (size_t i = 0; i < rig.outL.size(); ++i)
        ASSERT_EQ (rig.outL[i] + rig.outR[i], 0.0f);
    EXPECT_EQ (rig.reverb.reverbPeak, 0.0f);
    // The hold does not count down while the reverb is off, even though 512 samples went by.
    EXPECT_EQ (rig.reverb.gateSamplesLeft, rig.ms (150));
}

TEST (SharedReverb, StartsWetOnlyRightAfterPrepare)
{
    // An impulse cannot come back out of the delay lines at once: anything at sample 0 would be
    // dry signal ramping in from the reverb's own defaults.
    ReverbRig rig (0.0f);
    rig.run (4096, 1.0f);
    EXPECT_EQ (rig.outL[0], 0.0f);
    EXPECT_EQ (rig.outR[0], 0.0f);
    float peak = 0.0f;
    for (float x : rig.outL)
        peak = std::max (peak, std::abs (x));
    EXPECT_GT (peak, 0.0f);
    // This holds when the meter is at least the left channel's peak; the right channel may have
    // been louder.
    EXPECT_FLOAT_EQ (rig.reverb.reverbPeak, std::max (peak, rig.reverb.reverbPeak));
}

TEST (KitEngineBase, RenderingNothingChangesNothing)
{
    std::unique_ptr<KitEngine> engine = std::make_unique<OdachronEngine> (1); // as the kit's factory makes it
    engine->prepare (rate);
    // A marker value: if an empty block ran the peak meter, it would be overwritten.
    engine->sharedReverb.reverbPeak = 0.5f;
    EngineOutputs outputs;
    engine->render (outputs, 0);
    EXPECT_EQ (engine->sharedReverb.reverbPeak, 0.5f);
    engine->reset();
    EXPECT_FALSE (engine->isActive());
}

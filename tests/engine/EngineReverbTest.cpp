#include "EngineRig.h"

namespace odachron
{

// The reverb's comb filters delay its wet signal by more than 1000 samples at 48 kHz, so
// anything in the return before that would be dry signal, which the engine never wants. A
// fresh engine shows it: its reverb has never been processed before this first prepare.
TEST (SharedReverb, TheReturnCarriesNoDrySignalRightAfterPrepare)
{
    for (float size : { 75.0f, 20.0f })
    {
        PlainParameterValues values;
        setParameter (values, "reverbSize", size);
        setParameter (values, "okedoSpace", 100);
        OdachronEngine engine (offlineSeed);
        engine.updateParameters (values);
        engine.prepare (48000.0);
        engine.triggerPad (padIndex ("okedo"), 0, false, 1.0f, 0.0f);
        const auto out = renderEngine (engine, 4800);

        ASSERT_GT (out.pads.getMagnitude (2 * padIndex ("okedo"), 0, 1000), 0.01f);
        EXPECT_EQ (out.reverb.getMagnitude (0, 1000), 0.0f) << "size " << size;
        EXPECT_GT (out.reverb.getMagnitude (0, 4800), 1.0e-3f) << "the wet signal arrives later";
    }
}

TEST (SharedReverb, GatedReturnClosesAfterTheHoldAndIsActiveUntilThePeakFalls)
{
    EngineRig rig;
    rig.set ("reverbGate", 150);
    rig.set ("okedoSpace", 100);
    rig.apply();
    EXPECT_FALSE (rig.engine.isActive());
    rig.engine.triggerPad (padIndex ("okedo"), 0, false, 1.0f, 0.0f);
    EXPECT_TRUE (rig.engine.isActive());

    const auto out = rig.render (48000);
    EXPECT_GT (out.reverb.getMagnitude (0, 4800, 2400), 1.0e-3f) << "open at 100..150 ms";
    EXPECT_LT (out.reverb.getMagnitude (0, 24000, 24000), 1.0e-6f) << "closed half a second later";
}

// The first echoes take tens of milliseconds to come back out of the delay lines: a sound that
// ends before then must still get its tail.
TEST (SharedReverb, AClickShorterThanTheFirstEchoStillGetsItsTail)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        EngineRig rig (rate);
        rig.set ("kachiDecay", 10);
        rig.set ("kachiSpace", 100);
        rig.apply();
        rig.engine.triggerPad (padIndex ("kachi"), 0, false, 1.0f, 0.0f);
        const int n = (int) rate;
        const auto out = rig.render (n);
        const int tenth = n / 10;
        ASSERT_EQ (out.pads.getMagnitude (2 * padIndex ("kachi"), tenth / 2, n - tenth / 2), 0.0f) << "the click has ended";
        EXPECT_GT (out.reverb.getMagnitude (0, tenth, tenth), 1.0e-3f) << rate << " Hz";

        // The offline renderer keeps going while the echoes are on their way.
        const int pad = padIndex ("kachi");
        const auto dry = renderHit (rig.values, pad, false, rate, 10.0);
        const auto wet = renderHit (rig.values, pad, true, rate, 10.0);
        EXPECT_GT (wet.getNumSamples(), dry.getNumSamples() + 2 * tenth) << rate << " Hz";
    }
}

} // namespace odachron

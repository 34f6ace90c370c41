// Once a hit has died away the engine must put out exact zeros: values stuck just above the
// denormal range would keep downstream effects busy with denormal arithmetic.
#include "EngineRig.h"

namespace odachron
{

TEST (Silence, EveryPadEndsInExactZeros)
{
    for (int pad = 0; pad < enginePadCount; ++pad)
    {
        EngineRig rig;
        rig.set ("reverbSize", 100);
        rig.set (juce::String (padTable()[(size_t) pad].id) + "Distance", 100);
        rig.apply();
        rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
        rig.engine.stopRoll (pad);
        const int seconds = 30;
        const auto out = rig.render (seconds * 48000);
        const int lastSecond = (seconds - 1) * 48000;
        for (int ch = 0; ch < out.pads.getNumChannels(); ++ch)
            EXPECT_EQ (out.pads.getMagnitude (ch, lastSecond, 48000), 0.0f) << padTable()[(size_t) pad].id << " channel " << ch;
        EXPECT_EQ (out.reverb.getMagnitude (0, lastSecond, 48000), 0.0f) << padTable()[(size_t) pad].id << " reverb";
        EXPECT_FALSE (rig.engine.isActive());
    }
}

} // namespace odachron

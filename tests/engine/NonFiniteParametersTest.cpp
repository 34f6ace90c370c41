// Raw parameter values that are not finite, as a broken host or file could leave them: every
// pad still strikes and renders. The sanitizer build's float-cast-overflow check is what makes
// this bite: a NaN or an infinity turned into a sample count is undefined behaviour.
#include "EngineRig.h"
#include "support/BufferMeasures.h"

#include <limits>

namespace odachron
{

TEST (NonFiniteParameters, EveryPadStrikesAndRendersWithEveryValueNonFinite)
{
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };
    for (const float value : values)
    {
        EngineRig rig;
        for (auto& parameter : rig.values.all())
            parameter.raw.store (value);
        rig.apply();
        for (int pad = 0; pad < enginePadCount; ++pad)
            rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
        rig.render (2048);
    }
}

// Whatever reaches the engine, its pads and its reverb never hold a NaN: a pad whose voices or
// chain produce one is cleared, as is a reverb whose delay lines would, and good values play again.
TEST (NonFiniteParameters, PadsAndReverbRecoverOnceTheValuesAreGoodAgain)
{
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (const float value : bad)
    {
        EngineRig rig;
        for (int pad = 0; pad < enginePadCount; ++pad)
            rig.set (juce::String (padTable()[(size_t) pad].id) + "Space", 100.0f);
        rig.apply();
        std::vector<float> saved;
        for (auto& parameter : rig.values.all())
        {
            saved.push_back (parameter.raw.load());
            parameter.raw.store (value);
        }
        rig.apply();
        for (int pad = 0; pad < enginePadCount; ++pad)
            rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
        const auto poisoned = rig.render (2048);
        EXPECT_TRUE (allFinite (poisoned.pads)) << value;

        size_t i = 0;
        for (auto& parameter : rig.values.all())
            parameter.raw.store (saved[i++]);
        rig.apply();
        for (int pad = 0; pad < enginePadCount; ++pad)
            rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
        const auto recovered = rig.render (8192);
        ASSERT_TRUE (allFinite (recovered.pads)) << value;
        ASSERT_TRUE (allFinite (recovered.reverb)) << value;
        for (int pad = 0; pad < enginePadCount; ++pad)
            EXPECT_GT (recovered.pads.getMagnitude (2 * pad, 0, 8192), 1.0e-6f) << "pad " << pad; // the Swell is still rising
        EXPECT_GT (recovered.reverb.getMagnitude (0, 0, 8192), 1.0e-4f) << value;
    }
}

} // namespace odachron

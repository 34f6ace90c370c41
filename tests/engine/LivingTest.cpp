/*
 * Checks that a hit takes random numbers according to its Living switches and not its Living
 * amount. One test puts the engine beside a reference generator started from the same seed, and
 * the other compares two renderings that differ in a single switch.
 */
#include "EngineRig.h"

namespace odachron
{

namespace
{
    struct DrawCase
    {
        const char* name;
        bool pitch, tone, envelope, timing;
        int draws;
    };
}

// A hit draws one number per Living switch that is on, even when the Living amount is 0;
// the count shows in the number the engine's random source gives next.
TEST (Living, AHitDrawsOneNumberPerSwitchThatIsOn)
{
    const DrawCase cases[] {
        { "all on", true, true, true, true, 4 },
        { "all off", false, false, false, false, 0 },
        { "timing only", false, false, false, true, 1 },
    };
    const juce::int64 seed = 77;
    for (const auto& c : cases)
    {
        EngineRig rig (48000.0, seed);
        rig.set ("odaikoLiving", 0);
        // A second player would draw numbers of its own when the pad is triggered and spoil the
        // count.
        rig.set ("odaikoPlayers", 1);
        rig.set ("odaikoLivPitch", c.pitch ? 1.0f : 0.0f);
        rig.set ("odaikoLivTone", c.tone ? 1.0f : 0.0f);
        rig.set ("odaikoLivEnv", c.envelope ? 1.0f : 0.0f);
        rig.set ("odaikoLivTiming", c.timing ? 1.0f : 0.0f);
        rig.apply();
        rig.engine.triggerPad (padIndex ("odaiko"), 0, true, 1.0f, 0.0f);

        // The reference skips as many numbers as the hit should have drawn. The two generators
        // agree on the next one only if the engine drew exactly that many.
        juce::Random reference (seed);
        for (int i = 0; i < c.draws; ++i)
            reference.nextFloat();
        EXPECT_EQ (rig.engine.randomSource().nextFloat(), reference.nextFloat()) << c.name;
    }
}

TEST (Living, SwitchesChangeTheRenderEvenWithLivingOffBecauseTheyConsumeDraws)
{
    PlainParameterValues values;
    setParameter (values, "ensemblePlayers", 4);
    const auto withDraws = renderHit (values, padIndex ("ensemble"), false, 44100.0, 2.0);
    setParameter (values, "ensembleLivTiming", 0);
    const auto fewerDraws = renderHit (values, padIndex ("ensemble"), false, 44100.0, 2.0);

    bool differ = withDraws.getNumSamples() != fewerDraws.getNumSamples();
    // This runs only when the lengths are equal, so each index is valid in both buffers.
    for (int i = 0; ! differ && i < withDraws.getNumSamples(); ++i)
        differ = withDraws.getSample (0, i) != fewerDraws.getSample (0, i);
    EXPECT_TRUE (differ);
}

} // namespace odachron

/*
 * Checks how pad hits turn into voices: how many start, with what delay, pitch and pan, which one
 * gives way when the pool is full, and how a release ends them. Each test sets parameters on a rig
 * where it needs them, triggers a pad and reads the voices straight from the engine. Voices age
 * and fade only as audio is rendered, so the amount rendered between two checks is part of what is
 * tested.
 */
#include "EngineRig.h"

namespace odachron
{

TEST (Voices, SixPlayersAreDelayedDetunedAndSpreadAcrossTheField)
{
    EngineRig rig;
    const int pad = padIndex ("ensemble");
    rig.set ("ensemblePlayers", 6);
    rig.set ("ensembleSpread", 35);
    rig.set ("ensemblePan", 0);
    rig.apply();
    rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);

    const auto players = rig.voicesOf (pad);
    ASSERT_EQ (players.size(), 6u);
    EXPECT_EQ (players[0]->delaySamples, 0);

    // 35 ms at 48000 Hz is 1680 samples.
    const int maxDelay = (int) (35.0f * 0.001f * 48000.0f);
    int delayed = 0;
    // Players alternate right and left, moving out by a quarter every two: 0, +0.25, -0.25, +0.5,
    // -0.5, +0.75. The side a player leans towards stays at 1 and the other loses the amount, so
    // player 3 at +0.5 has left 0.5 and right 1.
    const float expectedLeft[] { 1.0f, 0.75f, 1.0f, 0.5f, 1.0f, 0.25f };
    const float expectedRight[] { 1.0f, 1.0f, 0.75f, 1.0f, 0.5f, 1.0f };
    for (size_t i = 0; i < players.size(); ++i)
    {
        EXPECT_LE (players[i]->delaySamples, maxDelay);
        delayed += players[i]->delaySamples > 0 ? 1 : 0;
        EXPECT_FLOAT_EQ (players[i]->panLeft, expectedLeft[i]) << "player " << i;
        EXPECT_FLOAT_EQ (players[i]->panRight, expectedRight[i]) << "player " << i;
        if (i > 0)
        {
            EXPECT_NE (players[i]->partialFreq[0], players[0]->partialFreq[0]) << "player " << i << " is not detuned";
        }
    }
    // Player 0 has no delay, so a count of 5 means that all the others have one.
    EXPECT_EQ (delayed, 5);
}

TEST (Voices, OnePlayerSoundsAtOnceAtThePadsPan)
{
    EngineRig rig;
    const int pad = padIndex ("ensemble");
    rig.set ("ensemblePlayers", 1);
    rig.set ("ensemblePan", -40);
    rig.apply();
    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);

    const auto players = rig.voicesOf (pad);
    ASSERT_EQ (players.size(), 1u);
    EXPECT_EQ (players[0]->delaySamples, 0);
    EXPECT_FLOAT_EQ (players[0]->panLeft, 1.0f);
    // A pan of -40 takes 0.4 off the right side and leaves the left at full level.
    EXPECT_FLOAT_EQ (players[0]->panRight, 0.6f);
}

TEST (Voices, ImpactAndSwellPlayOneVoicePerHit)
{
    for (const char* id : { "impact", "swell" })
    {
        EngineRig rig;
        rig.engine.triggerPad (padIndex (id), 0, true, 1.0f, 0.0f);
        EXPECT_EQ (rig.engine.activeVoiceCount(), 1) << id;
    }
}

TEST (Voices, AFullPoolStealsTheVoiceThatHasSoundedLongest)
{
    EngineRig rig;
    const int pad = padIndex ("odaiko");
    for (int hit = 0; hit < OdachronEngine::numVoices; ++hit)
    {
        rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
        // The few samples between hits give every voice a different age; without them there would
        // be no single oldest voice.
        rig.render (10);
    }
    ASSERT_EQ (rig.engine.activeVoiceCount(), OdachronEngine::numVoices);
    const int oldestAge = rig.engine.voice (0).age;
    const int secondAge = rig.engine.voice (1).age;
    EXPECT_GT (oldestAge, secondAge);

    rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
    EXPECT_EQ (rig.engine.activeVoiceCount(), OdachronEngine::numVoices);
    // Nothing is rendered after the extra hit, so age 0 marks the voice that was restarted, and
    // voice 1 must keep exactly the age read before.
    EXPECT_EQ (rig.engine.voice (0).age, 0);
    EXPECT_EQ (rig.engine.voice (1).age, secondAge);
}

TEST (Voices, ReleasePadSilencesARingingPadWithinAbout13msAndEndsItsRoll)
{
    EngineRig rig;
    const int pad = padIndex ("odaiko");
    rig.set ("odaikoRoll", 1);
    rig.apply();
    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    rig.render (4800);
    ASSERT_TRUE (rig.engine.roll (pad).active);

    rig.engine.releasePad (pad);
    EXPECT_FALSE (rig.engine.roll (pad).active);
    // 576 samples in, the fade must still be sounding; 96 more make 14 ms, and by then it must be
    // over.
    rig.render ((int) (0.012 * 48000));
    EXPECT_GT (rig.activeVoicesOf (pad), 0) << "the release is a fade, not a cut";
    rig.render ((int) (0.002 * 48000));
    EXPECT_EQ (rig.activeVoicesOf (pad), 0);

    const auto after = rig.render (48000);
    // A pad's left and right are channels 2 * pad and 2 * pad + 1. A whole second this quiet also
    // shows that the roll starts no further hits.
    EXPECT_LT (after.pads.getMagnitude (2 * pad, 0, 48000), 1.0e-9f) << "only the distance filter's tail";
    EXPECT_LT (after.pads.getMagnitude (2 * pad + 1, 0, 48000), 1.0e-9f);
}

} // namespace odachron

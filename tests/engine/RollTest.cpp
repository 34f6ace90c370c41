/*
 * Triggers pads with a roll switched on and follows the strokes through the ages and gains of the
 * voices they start, or through the roll's own state. Parameters are set and applied before the
 * trigger, since the trigger is what starts or ends a roll. The expected positions assume 48 kHz
 * and 120 bpm, where a beat is 24000 samples and an eighth is 12000.
 */
#include "EngineRig.h"

namespace odachron
{

namespace
{
    struct Stroke
    {
        // Samples since the first block that strokesOf rendered.
        int start;
        float gain;
    };

    /** Renders in blocks of 64 and notes every voice that started, with its start sample. */
    std::vector<Stroke> strokesOf (EngineRig& rig, int pad, int length)
    {
        constexpr int block = 64;
        std::vector<Stroke> strokes;
        for (int end = block; end <= length; end += block)
        {
            rig.render (block, block);
            // A voice no older than the block began inside it, so each stroke is noted once. A
            // stroke at 12000 shows up in the block ending at 12032 with age 32. The direct hit
            // starts at 0 and is left out by the second condition.
            for (const auto* v : rig.voicesOf (pad))
                if (v->age <= block && end - v->age > 0)
                    strokes.push_back ({ end - v->age, v->gain });
        }
        return strokes;
    }
}

TEST (Rolls, BuildSpeedsUpFromEighthsToThirtySecondsAndSwellsInOverEightBeats)
{
    EngineRig rig;
    const int pad = padIndex ("kachi");
    rig.set ("kachiRoll", 4);
    rig.set ("kachiLiving", 0);
    rig.apply();
    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    // Dividing by this gain cancels the pad's own level and leaves just the roll's accent.
    const float directGain = rig.engine.voice (0).gain;

    const auto strokes = strokesOf (rig, pad, 6 * 48000);
    ASSERT_GT (strokes.size(), 30u);
    EXPECT_EQ (strokes.front().start, 12000) << "250 ms after the hit at 120 bpm";

    const double samplesPerBeat = 24000.0;
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        const double beats = strokes[i].start / samplesPerBeat;
        // The accent climbs from 0.45 to 1 over eight beats, then stays there. The first stroke,
        // half a beat in, gets about 0.484. Six seconds are twelve beats, so the last strokes are
        // at full accent.
        const double accent = std::min (beats / 8.0, 1.0) * 0.55 + 0.45;
        EXPECT_NEAR (strokes[i].gain / directGain, accent, 1.0e-4) << "stroke at " << strokes[i].start;
        // Eight beats last 4 s. Only gaps that begin after that point have the final spacing of an
        // eighth of a beat, 3000 samples.
        if (i > 0 && strokes[i - 1].start > 4 * 48000)
        {
            EXPECT_EQ (strokes[i].start - strokes[i - 1].start, 3000) << "62.5 ms after 4 s";
        }
        if (i > 0)
        {
            EXPECT_LT (strokes[i].start - strokes[i - 1].start, 12000);
        }
    }
    EXPECT_NEAR (strokes.front().gain / directGain, 0.45 + 0.55 * 0.5 / 8.0, 1.0e-4);
    EXPECT_NEAR (strokes.back().gain / directGain, 1.0, 1.0e-4);
}

TEST (Rolls, AStrokeDueInsideABlockStartsOnItsSample)
{
    EngineRig rig;
    const int pad = padIndex ("kachi");
    rig.set ("kachiRoll", 1);
    rig.set ("kachiDistance", 0); // no filter tail: silence between the strokes is exact
    rig.apply();
    rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
    rig.render (11900);
    // A first hit still sounding would add a second voice and spoil the check for silence below.
    ASSERT_EQ (rig.activeVoicesOf (pad), 0) << "the first hit has died away";

    const auto block = rig.render (512);
    const auto voices = rig.voicesOf (pad);
    ASSERT_EQ (voices.size(), 1u);
    // The stroke is due at 12000, 100 samples into this block, which leaves 412 of its 512 samples
    // to play.
    EXPECT_EQ (voices[0]->age, 412);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (block.left (pad)[i], 0.0f) << i;
    EXPECT_GT (block.pads.getMagnitude (2 * pad, 100, 412), 0.0f);
}

TEST (Rolls, TempoIsHeldWithin20And400Bpm)
{
    const struct { double asked, used; } cases[] { { 10, 20 }, { 1000, 400 }, { 140, 140 } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        const int pad = padIndex ("odaiko");
        rig.set ("odaikoRoll", 1);
        rig.apply();
        rig.engine.setTempo (c.asked);
        rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
        EXPECT_EQ (rig.engine.currentTempo(), c.used);
        // The first stroke waits half a beat: 72000 samples at 20 bpm and 3600 at 400. At 140 it
        // is about 10285.7, so the countdown has to keep its fraction.
        EXPECT_DOUBLE_EQ (rig.engine.roll (pad).countdown, 48000.0 * 60.0 / c.used * 0.5) << c.asked;
    }
}

TEST (Rolls, ATriggerWithRollOffEndsTheRunningRollAndStopRollLetsTheDrumRing)
{
    EngineRig rig;
    const int pad = padIndex ("odaiko");
    rig.set ("odaikoRoll", 2);
    rig.apply();
    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    EXPECT_TRUE (rig.engine.roll (pad).active);
    rig.engine.stopRoll (pad);
    EXPECT_FALSE (rig.engine.roll (pad).active);
    // Stopping the roll only ends further strokes; the voice already struck keeps sounding.
    EXPECT_EQ (rig.activeVoicesOf (pad), 1);

    // Starts a roll again, so that the trigger with the roll at 0 has one to end.
    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    rig.set ("odaikoRoll", 0);
    rig.apply();
    rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
    EXPECT_FALSE (rig.engine.roll (pad).active);
}

} // namespace odachron

/*
 * Checks the sound models through the state of their voices and the time they take to end. Most
 * tests set a pad's parameters, apply them, trigger one hit, then read the voice at once or render
 * and measure. The settings have to be applied, and the tempo set, before the trigger. Expected
 * values are worked out in the tests from gains, decay times and beats.
 */
#include "EngineRig.h"

namespace odachron
{

namespace
{
    // The failure is recorded without stopping the test, so a voice must still be returned for the
    // caller to read.
    const Voice& onlyVoice (const EngineRig& rig)
    {
        const auto voices = rig.voicesOf (-1);
        if (voices.size() != 1)
        {
            ADD_FAILURE() << voices.size() << " voices instead of one";
            return rig.engine.voice (0);
        }
        return *voices[0];
    }

    /** Renders in blocks until the pad's voices have ended; returns the samples it took. */
    int samplesUntilSilent (EngineRig& rig, int pad, int limit)
    {
        int rendered = 0;
        while (rig.activeVoicesOf (pad) > 0 && rendered < limit)
        {
            // One sample per call makes the count exact. A voice that never ends yields the limit,
            // which then fails the caller's comparison.
            rig.render (1, 1);
            ++rendered;
        }
        return rendered;
    }
}

TEST (Models, PartialsAtOrAbove045OfTheSampleRateAreSilentAndLeftOutOfTheNormalisation)
{
    // Shime at its highest Tune keeps all six; at its default Tune up four octaves, four.
    const struct { float tune, semitones; int kept; } cases[] { { 800.0f, 0.0f, 6 }, { 420.0f, 48.0f, 4 } };
    for (const auto& c : cases)
    {
        EngineRig rig (44100.0);
        rig.set ("shimeTune", c.tune);
        rig.apply();
        rig.engine.triggerPad (padIndex ("shime"), 0, false, 1.0f, c.semitones);
        const auto& v = onlyVoice (rig);

        int kept = 0;
        float rawSum = 0.0f;
        for (int k = 0; k < 6; ++k)
        {
            const bool audible = v.partialFreq[(size_t) k] * 44100.0f < 0.45f * 44100.0f;
            EXPECT_EQ (v.partialGain[(size_t) k] > 0.0f, audible) << "partial " << k;
            kept += audible ? 1 : 0;
            // Normalising scales all partials alike, so dividing by the first gain recovers the
            // sum before it, with the first partial counted as 1. The expected gain below is then
            // rebuilt from that sum.
            rawSum += v.partialGain[(size_t) k] / v.partialGain[0];
        }
        EXPECT_EQ (kept, c.kept) << c.semitones;
        EXPECT_NEAR (v.partialGain[0], 1.0f / std::max (0.6f * rawSum, 1.0f), 1.0e-6f) << c.semitones;
    }
}

TEST (Models, KachiToneSetsTheSecondPartialGain)
{
    const struct { float tone, gain; } cases[] { { 0.0f, 0.3f }, { 100.0f, 0.9f } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.set ("kachiTone", c.tone);
        rig.apply();
        rig.engine.triggerPad (padIndex ("kachi"), 0, false, 1.0f, 0.0f);
        EXPECT_FLOAT_EQ (onlyVoice (rig).partialGain[1], c.gain) << c.tone;
    }
}

TEST (Models, ImpactWithoutSubLastsUntilTheBoomHasDecayedOverTheFullDecay)
{
    EngineRig rig;
    const int pad = padIndex ("impact");
    rig.set ("impactSub", 0);
    rig.set ("impactBody", 2000);
    rig.apply();
    rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);

    // The boom amplitude falls 60 dB over the Decay and ends the voice at 1e-4 (80 dB).
    const float coef = std::exp (-6.9f / (2.0f * 48000.0f));
    // Counted by repeated multiplication in floats, because rounding builds up over the roughly
    // 2.67 s and a logarithm could miss the exact sample.
    int expected = 0;
    for (float amp = 1.0f; amp > 1.0e-4f; amp *= coef)
        ++expected;
    EXPECT_EQ (samplesUntilSilent (rig, pad, 10 * 48000), expected);
}

TEST (Models, SwellWithoutHitEndsWhenItsRiseEnds)
{
    EngineRig rig;
    const int pad = padIndex ("swell");
    rig.set ("swellHit", 0);
    rig.set ("swellLength", 0); // one beat: 24000 samples at 120 bpm
    rig.apply();
    rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
    EXPECT_EQ (samplesUntilSilent (rig, pad, 48000), 24001) << "the rise, then the landing's first (silent) sample";
}

TEST (Models, SwellLengthFollowsTheTempo)
{
    // Four bars are 16 beats. At 120 bpm a beat is 24000 samples, which makes 384000; half the
    // tempo doubles it.
    const struct { double bpm; int samples; } cases[] { { 120.0, 8 * 48000 }, { 60.0, 16 * 48000 } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.set ("swellLength", 4); // "4 bars"
        rig.apply();
        rig.engine.setTempo (c.bpm);
        rig.engine.triggerPad (padIndex ("swell"), 0, false, 1.0f, 0.0f);
        EXPECT_EQ (onlyVoice (rig).swellLength, c.samples) << c.bpm;
    }
}

TEST (Models, ReversedSwellHitsAtOnce)
{
    const struct { float reverse; bool loudStart; } cases[] { { 0.0f, false }, { 1.0f, true } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        const int pad = padIndex ("swell");
        rig.set ("swellReverse", c.reverse);
        rig.apply();
        rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
        // The first 50 ms at 48 kHz: a rising swell is still almost silent there, a reversed one
        // already loud.
        const auto start = rig.render (2400);
        const float peak = start.pads.getMagnitude (2 * pad, 0, 2400);
        if (c.loudStart)
            EXPECT_GT (peak, 0.05f);
        else
            EXPECT_LT (peak, 0.001f);
    }
}

// The phases of extreme transpositions advance by more than a cycle per sample; they must
// still stay within one cycle.
TEST (Models, PhasesStayWithinOneCycleAtExtremeTranspositions)
{
    for (const char* id : { "odaiko", "swell" })
    {
        EngineRig rig;
        rig.set ("swellRiser", 100);
        rig.apply();
        // 110 semitones multiply frequencies by about 575, so 100 Hz becomes some 57 kHz, over one
        // cycle per sample at 48 kHz. Taking off a single cycle per step would let such a phase
        // grow without end.
        rig.engine.triggerPad (padIndex (id), 0, false, 1.0f, 110.0f);
        rig.render (24000);
        const auto& v = onlyVoice (rig);
        for (size_t j = 0; j < v.phase.size(); ++j)
        {
            EXPECT_GE (v.phase[j], 0.0) << id << " phase " << j;
            EXPECT_LT (v.phase[j], 1.0) << id << " phase " << j;
        }
    }
}

// At 96 kHz an Impact Decay of 5.62 s leaves the rumble envelope exactly on the silence
// threshold, where it stops decaying; the voice must still end.
TEST (Models, AnEnvelopeStuckOnTheSilenceThresholdStillEndsTheVoice)
{
    EngineRig rig (96000.0);
    // A reverb tail could keep the engine active after the voice has ended.
    rig.engine.sharedReverb.reverbEnabled = false;
    const int pad = padIndex ("impact");
    rig.set ("impactBody", 5620);
    rig.apply();
    rig.engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
    // Even a fall of 80 dB at this Decay takes only about 7.5 s, so 12 s leaves ample room.
    rig.render (12 * 96000);

    EXPECT_EQ (rig.activeVoicesOf (pad), 0);
    EXPECT_FALSE (rig.engine.isActive());
    // The comparison is exact on purpose: if the envelope landed beside the threshold, the checks
    // above would pass without meeting the stuck case. The voice's last state can still be read
    // after it has ended.
    EXPECT_EQ (rig.engine.voice (0).thumpEnvelope, 1.0e-4f) << "the case this test is about";
}

} // namespace odachron

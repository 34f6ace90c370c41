// Every pad at the ends of its legal ranges, at every sample rate a host may run: the output
// stays finite and bounded, and every hit dies away.
#include "EngineRig.h"

namespace odachron
{

namespace
{
    const char* const masterIds[] { "reverbSize", "reverbGate", "reverbReturn", "velocity" };

    // Legal but loud: a held roll of near-DC strokes (the lowest transpositions) at +6 dB piles
    // up to 64 voices, and a crushed, square-edged send drives the full-size reverb's combs and
    // all-passes to a few hundred. The output stage clips all this; only a blow-up gets past here.
    constexpr float bound = 1000.0f;
    constexpr double limitSeconds = 90.0;

    struct Extreme
    {
        juce::String name;
        float semitones = 0.0f;
        float velocity = 1.0f;
        double bpm = 120.0;
    };

    /** Puts each of the pad's parameters and each master at its low or high end, as
        pickHigh decides. */
    template <typename PickHigh>
    void setEnds (PlainParameterValues& values, int pad, PickHigh&& pickHigh)
    {
        const juce::String prefix (padTable()[(size_t) pad].id);
        for (auto& parameter : values.all())
        {
            const juce::String id (parameter.id);
            const bool master = std::find (std::begin (masterIds), std::end (masterIds), id) != std::end (masterIds);
            if (master || id.startsWith (prefix))
                values.setNormalised (parameter, pickHigh() ? 1.0f : 0.0f);
        }
    }

    struct Outcome
    {
        bool finite = true;
        float peak = 0.0f;
        bool ended = false;
    };

    /** Strikes pad (holding its roll for a second) and renders until the engine falls silent. */
    Outcome strikeUntilSilent (const PlainParameterValues& values, int pad, double sampleRate, const Extreme& e)
    {
        OdachronEngine engine (7);
        engine.updateParameters (values);
        engine.prepare (sampleRate);
        engine.setTempo (e.bpm);
        engine.triggerPad (pad, 0, true, e.velocity, e.semitones);

        constexpr int block = 4096;
        juce::AudioBuffer<float> buffer (4, block);
        auto outputs = outputsInto (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                    buffer.getWritePointer (2), buffer.getWritePointer (3));
        Outcome outcome;
        const auto limit = (juce::int64) (limitSeconds * sampleRate);
        const auto rollEnd = (juce::int64) sampleRate;
        for (juce::int64 pos = 0; pos < limit; pos += block)
        {
            if (pos >= rollEnd)
                engine.stopRoll (pad);
            buffer.clear();
            engine.render (outputs, block);
            for (int ch = 0; ch < 4; ++ch)
            {
                const float* samples = buffer.getReadPointer (ch);
                for (int i = 0; i < block; ++i)
                {
                    const float x = samples[i];
                    outcome.finite = outcome.finite && std::isfinite (x);
                    outcome.peak = std::max (outcome.peak, std::abs (x));
                }
            }
            if (! outcome.finite)
                return outcome;
            if (pos >= rollEnd && ! engine.isActive())
            {
                outcome.ended = true;
                return outcome;
            }
        }
        return outcome;
    }

    void expectSane (const PlainParameterValues& values, int pad, double sampleRate, const Extreme& e)
    {
        const auto outcome = strikeUntilSilent (values, pad, sampleRate, e);
        const auto where = juce::String (padTable()[(size_t) pad].id) + " at " + juce::String (sampleRate) + " Hz, "
                         + e.name + ", " + juce::String (e.semitones) + " st, velocity " + juce::String (e.velocity)
                         + ", " + juce::String (e.bpm) + " bpm";
        EXPECT_TRUE (outcome.finite) << where;
        EXPECT_LT (outcome.peak, bound) << where;
        EXPECT_TRUE (outcome.ended) << where << " still sounds after " << limitSeconds << " s";
    }
}

class ExtremeSettings : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P (ExtremeSettings, PadStaysFiniteBoundedAndEnds)
{
    const auto [sampleRate, pad] = GetParam();

    // Both ends of everything, with the widest Keys transpositions, silent and full velocity
    // and the tempo limits; then mixed ends drawn at random.
    const Extreme fixed[] { { "all low", -127.0f, 0.0f, 20.0 }, { "all high", 127.0f, 1.0f, 400.0 } };
    for (int c = 0; c < 2; ++c)
    {
        PlainParameterValues values;
        setEnds (values, pad, [c] { return c == 1; });
        expectSane (values, pad, sampleRate, fixed[c]);
    }

    juce::Random pick ((juce::int64) sampleRate + pad);
    for (int c = 0; c < 2; ++c)
    {
        PlainParameterValues values;
        setEnds (values, pad, [&pick] { return pick.nextBool(); });
        const float semitones[] { -127.0f, -48.0f, 0.0f, 48.0f, 127.0f };
        const Extreme e { "mixed ends " + juce::String (c), semitones[pick.nextInt (5)],
                          pick.nextBool() ? 1.0f : 0.0f, pick.nextBool() ? 400.0 : 20.0 };
        expectSane (values, pad, sampleRate, e);
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRatesAndPads, ExtremeSettings,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::Range (0, enginePadCount)));

TEST (FactoryPresetSound, EveryPadUnderEveryFactoryPresetStaysFiniteBoundedAndEnds)
{
    for (const auto& preset : makeFactoryPresets()) // the kit's factory presets
    {
        PlainParameterValues values;
        for (const auto& value : preset.values)
            values.setPlain (value.paramId, value.value);
        for (int pad = 0; pad < enginePadCount; ++pad)
            expectSane (values, pad, 48000.0, { preset.name });
    }
}

} // namespace odachron

// The parameters as hosts, presets and saved projects see them: IDs, order, ranges and texts.
#include "common/IdPool.h"
#include "common/plugin/ParameterBuilders.h"
#include "common/plugin/ValueText.h"
#include "plugin/KitProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // The order of pads and of suffixes counts, because the host order test joins them into one
    // list. Each ID is the pad's name followed by the suffix, as in "kachiDecay".
    const std::vector<std::pair<const char*, std::vector<const char*>>> expectedPadParameters {
        { "odaiko", { "Tune", "Skin", "Stick", "Body", "Players", "Spread", "Roll" } },
        { "nagado", { "Tune", "Skin", "Stick", "Body", "Players", "Spread", "Roll" } },
        { "okedo", { "Tune", "Skin", "Stick", "Body", "Players", "Spread", "Roll" } },
        { "shime", { "Tune", "Skin", "Stick", "Body", "Players", "Spread", "Roll" } },
        { "kachi", { "Tune", "Decay", "Tone", "Players", "Spread", "Roll" } },
        { "ensemble", { "Tune", "Skin", "Stick", "Body", "Players", "Spread", "Roll" } },
        { "impact", { "Sub", "Drop", "DropTime", "Crack", "Metal", "Body", "Tone" } },
        { "swell", { "Length", "Rise", "Tone", "Riser", "Hit", "Reverse" } },
    };
    // These follow the pad's own parameters, and every pad has all 14 of them.
    const std::vector<const char*> fixedSuffixes { "Drive", "Crush", "CrushFade", "Distance", "Level", "Pan",
                                                   "Space", "Living", "LivPitch", "LivTone", "LivEnv",
                                                   "LivTiming", "Mute", "OwnOut" };

    // GoogleTest builds a new fixture for each test, so a processor changed in one test cannot
    // affect the next.
    class Layout : public ::testing::Test
    {
    protected:
        // A reference cannot be null, so an unknown ID throws; GoogleTest reports that as a
        // failure of the running test, with the ID in the message.
        juce::RangedAudioParameter& parameter (const char* id)
        {
            auto* p = processor.valueTreeState.getParameter (id);
            if (p == nullptr)
                throw std::runtime_error (std::string ("no parameter ") + id);
            return *p;
        }

        // Takes a value in the parameter's own unit. convertTo0to1 first moves it to the nearest
        // legal step inside the range, so the text belongs to that legal value and not always to
        // the one passed in.
        juce::String textAt (const char* id, float value)
        {
            auto& p = parameter (id);
            return p.getText (p.convertTo0to1 (value), 100);
        }

        KitProcessor processor;
    };
}

TEST_F (Layout, HostOrderIsEachPadsSoundThenFixedParametersThenMaster)
{
    juce::StringArray expected;
    for (const auto& [pad, suffixes] : expectedPadParameters)
    {
        for (const char* s : suffixes)
            expected.add (juce::String (pad) + s);
        for (const char* s : fixedSuffixes)
            expected.add (juce::String (pad) + s);
    }
    expected.addArray ({ "reverbSize", "reverbGate", "reverbReturn", "velocity", "output", "reverbOwnOut" });

    juce::StringArray actual;
    for (auto* p : processor.getParameters())
        actual.add (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());

    // The pads' own parameters number 5 x 7 + 6 + 7 + 6 = 54, the fixed ones 8 x 14 = 112, and the
    // master ones 6, which makes 172.
    EXPECT_EQ (actual.size(), 172);
    EXPECT_EQ (actual, expected);
}

TEST_F (Layout, NamesRangesAndDefaults)
{
    struct Case { const char* id; const char* name; float min, max, interval, defaultValue; const char* label; };
    const Case cases[] {
        { "odaikoTune", "O-daiko Tune", 35, 120, 1, 58, "Hz" },
        { "odaikoSkin", "O-daiko Skin", 0, 100, 1, 35, "%" },
        { "odaikoBody", "O-daiko Body", 150, 5000, 1, 1600, "ms" },
        { "ensemblePlayers", "Ensemble Players", 1, 6, 1, 5, "" },
        { "kachiSpread", "Kachi Spread", 0, 80, 0.1f, 10, "ms" },
        { "impactBody", "Impact Decay", 200, 8000, 1, 2000, "ms" },
        { "impactDrop", "Impact Drop", 0, 48, 0.5f, 24, "st" },
        { "impactDropTime", "Impact Drop Time", 20, 1500, 1, 250, "ms" },
        { "nagadoDrive", "Nagado Drive", 0, 100, 1, 15, "%" },
        { "nagadoPan", "Nagado Pan", -100, 100, 1, -15, "" },
        { "shimeLevel", "Shime Level", -24, 6, 0.1f, -6, "dB" },
        { "shimeCrushFade", "Shime Crush Fade", 0, 4000, 1, 0, "ms" },
        { "ensembleLiving", "Ensemble Living", 0, 100, 1, 40, "%" },
        { "reverbSize", "Reverb Size", 0, 100, 1, 75, "%" },
        { "reverbGate", "Reverb Gate", 0, 600, 1, 0, "ms" },
        { "reverbReturn", "Reverb Return", 0, 100, 1, 60, "%" },
        { "velocity", "Velocity", 0, 100, 1, 70, "%" },
        { "output", "Output", -24, 6, 0.1f, 0, "dB" },
    };
    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        const auto& range = p.getNormalisableRange();
        EXPECT_EQ (p.getName (100), c.name) << c.id;
        EXPECT_FLOAT_EQ (range.start, c.min) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.max) << c.id;
        EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
        // The default is held as a position from 0 to 1; converting it back through the range may
        // round, hence the tolerance.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), c.defaultValue, 1.0e-3f) << c.id;
        EXPECT_EQ (p.getLabel(), c.label) << c.id;
    }
    // The position is the share of the range raised to the skew, so a skew below 1 gives the low
    // values more of the knob's travel. Half way, Tune stands at 35 + 85 x 0.25 = 56.25 Hz, and at
    // 0.4 Crush Fade stands near 707 ms.
    EXPECT_FLOAT_EQ (parameter ("odaikoTune").getNormalisableRange().skew, 0.5f);
    EXPECT_FLOAT_EQ (parameter ("shimeCrushFade").getNormalisableRange().skew, 0.4f);
    // IDs that a reader might expect but that must not exist: the parameter named "Impact Decay"
    // is impactBody, the Kachi has Decay in place of Body, and the Swell has no Players.
    EXPECT_EQ (processor.valueTreeState.getParameter ("impactDecay"), nullptr);
    EXPECT_EQ (processor.valueTreeState.getParameter ("kachiBody"), nullptr);
    EXPECT_EQ (processor.valueTreeState.getParameter ("swellPlayers"), nullptr);
}

TEST_F (Layout, ValueTexts)
{
    struct Case { const char* id; float value; const char* text; };
    // Some values lie outside their range on purpose: a Body of 120 is raised to its minimum and
    // reads "150 ms", and a Drop of -2.5 reads "0.0 st". For Roll and the Swell's Length the value
    // is the index of the choice, counted from 0.
    const Case cases[] {
        { "odaikoPan", -30, "L30" }, { "odaikoPan", 0, "C" }, { "odaikoPan", 100, "R100" },
        { "odaikoCrushFade", 0, "Off" }, { "odaikoCrushFade", 250, "250 ms" }, { "odaikoCrushFade", 1500, "1.50 s" },
        { "reverbGate", 0, "Off" }, { "reverbGate", 1, "1 ms" }, { "reverbGate", 150, "150 ms" },
        { "odaikoTune", 58, "58 Hz" }, { "kachiTune", 2500, "2.5 kHz" }, { "kachiTune", 1000, "1.0 kHz" },
        { "odaikoSkin", 75, "75 %" }, { "output", -3, "-3.0 dB" }, { "output", 0, "0.0 dB" },
        { "kachiSpread", 12.5f, "12.5 ms" }, { "odaikoSpread", 12, "12.0 ms" }, { "odaikoBody", 120, "150 ms" },
        { "impactDrop", -2.5f, "0.0 st" }, { "impactDrop", 24.5f, "24.5 st" }, { "ensemblePlayers", 3, "3" },
        { "odaikoRoll", 4, "Build" }, { "swellLength", 2, "1 bar" }, { "swellReverse", 1, "On" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.value).toStdString(), c.text) << c.id << " at " << c.value;
}

TEST (ValueText, FormatsBetweenTheLegalSteps)
{
    // The unit is chosen before rounding: 999.6 is below 1000, so it stays in Hz although it
    // rounds to 1000.
    EXPECT_EQ (common::hertzText (999.6f, 4000, nullptr), "1000 Hz");
    EXPECT_EQ (common::hertzText (1000.0f, 4000, nullptr), "1.0 kHz");
    EXPECT_EQ (common::hertzText (440.5f, 4000, nullptr), "440 Hz"); // halves go to the even neighbour
    // With a text given for the top, a value half a hertz below the maximum already shows it.
    EXPECT_EQ (common::hertzText (3999.5f, 4000, "Max"), "Max");
    EXPECT_EQ (common::panText (0.4f), "C");
    // The side is also chosen before rounding: -0.5 is no longer the centre, and its half then
    // goes to the even 0. In the same way 2.5 gives 2.
    EXPECT_EQ (common::panText (-0.5f), "L0");
    EXPECT_EQ (common::panText (2.5f), "R2");
    // 0.9 would round to 1 but still counts as off. With false as the second argument, 1500 stays
    // in milliseconds, while Crush Fade shows the same value as "1.50 s".
    EXPECT_EQ (common::offOrTimeText (0.9f, false), "Off");
    EXPECT_EQ (common::offOrTimeText (1500.0f, false), "1500 ms");
    EXPECT_EQ (common::formatDecimals (75.0f, 0), "75");
    EXPECT_EQ (common::formatDecimals (-3.0f, 1), "-3.0");
}

TEST (ValueText, MillisecondSpecsPickTheirStepFromTheirMinimum)
{
    common::ParameterList params;
    // The two specs differ only in their minimum: 5 gives steps of 0.1 and 10 gives steps of 1.
    // The text follows the step, so the same 20 reads "20.0 ms" in one and "20 ms" in the other.
    common::milliseconds (params, "fine", "Fine", 5, 100, 20, 1);
    common::milliseconds (params, "coarse", "Coarse", 10, 100, 20, 1);
    EXPECT_FLOAT_EQ (params[0]->getNormalisableRange().interval, 0.1f);
    EXPECT_EQ (params[0]->getText (params[0]->convertTo0to1 (20), 100), "20.0 ms");
    EXPECT_FLOAT_EQ (params[1]->getNormalisableRange().interval, 1.0f);
    EXPECT_EQ (params[1]->getText (params[1]->convertTo0to1 (20), 100), "20 ms");
}

TEST (IdPool, EqualTextsShareOnePointerAcrossThreads)
{
    const char* first = common::internId ("poolTestId");
    EXPECT_STREQ (first, "poolTestId");
    // The text is joined at run time and so starts at another address; EXPECT_EQ on the pointers
    // passes only if the pool returns the one it already holds.
    EXPECT_EQ (common::internId (juce::String ("pool") + "TestId"), first);

    std::vector<std::thread> threads;
    // The array has its full size before the threads start and each thread writes only its own
    // slot, so it needs no lock.
    std::array<const char*, 8> seen {};
    // All eight threads ask for the same 200 texts in the same order, so they compete to add each
    // one.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back ([&seen, t]
        {
            for (int i = 0; i < 200; ++i)
                common::internId ("poolThread" + juce::String (i));
            // This text was already interned at i = 7. Asking again after the later texts checks
            // that the pool's growth has not changed its pointer.
            seen[t] = common::internId ("poolThread7");
        });
    // Joining first makes every write to seen complete and visible before the comparison; a thread
    // still joinable when destroyed would also end the program.
    for (auto& t : threads)
        t.join();
    for (const char* p : seen)
        EXPECT_EQ (p, seen[0]);
}

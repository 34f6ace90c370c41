// The kit record that every other part reads: pads, pages and the factory note layout.
#include "kit/plugin/KitDefinition.h"
#include "plugin/KitProcessor.h"

#include <gtest/gtest.h>

#include <set>

TEST (KitDefinition, IsBuiltOnceWithEightPadsInOrder)
{
    const auto& kit = kitDefinition();
    // Compares addresses: a getter that built an equal copy on each call would fail.
    EXPECT_EQ (&kit, &kitDefinition());
    EXPECT_EQ (&padTable(), &padTable());
    EXPECT_EQ (kit.name, "Taborix Odachron");
    EXPECT_EQ (kit.presetExtension, ".txodc");
    EXPECT_EQ (kit.factoryPresetVersion, 3);
    EXPECT_EQ (kit.padsPerRow, 4);
    EXPECT_DOUBLE_EQ (kit.tailSeconds, 8.0);

    const juce::StringArray names { "O-daiko", "Nagado", "Okedo", "Shime", "Kachi", "Ensemble", "Impact", "Swell" };
    ASSERT_EQ (kit.pads.size(), 8u);
    ASSERT_EQ (kit.pages.size(), 8u);
    // Pad i, page i and row i of padTable must describe the same pad. The switch IDs are built
    // from the row's ID, so "odaiko" must give "odaikoMute" and "odaikoOwnOut".
    for (size_t i = 0; i < kit.pads.size(); ++i)
    {
        EXPECT_EQ (kit.pads[i].name, names[(int) i]);
        EXPECT_EQ (kit.pads[i].page, (int) i);
        EXPECT_EQ (kit.pages[i].colour, kit.pads[i].colour);
        EXPECT_EQ (juce::String (kit.pads[i].muteParamId), juce::String (padTable()[i].id) + "Mute");
        EXPECT_EQ (juce::String (kit.pads[i].ownOutParamId), juce::String (padTable()[i].id) + "OwnOut");
    }
    EXPECT_EQ (kit.pads[0].colour, juce::Colour (0xffe0453a));
}

TEST (KitDefinition, EveryPageHasThePadGroupThenCharacterOutputAndLiving)
{
    const auto& kit = kitDefinition();
    for (size_t i = 0; i < kit.pages.size(); ++i)
    {
        const auto& rows = kit.pages[i].rows;
        // The size checks are ASSERTs because the lines after them index into the rows, which
        // would be undefined on a shorter vector.
        ASSERT_EQ (rows.size(), 2u);
        ASSERT_EQ (rows[0].size(), 1u);
        EXPECT_EQ (rows[0][0].title, kit.pads[i].name.toUpperCase());
        ASSERT_EQ (rows[1].size(), 3u);
        EXPECT_EQ (rows[1][0].title, "CHARACTER");
        EXPECT_EQ (rows[1][1].title, "OUTPUT");
        EXPECT_EQ (rows[1][2].title, "LIVING");
        // at throws on an empty group, which fails the test instead of reading past the end.
        const auto& living = rows[1][2].controls.at (0);
        EXPECT_EQ (living.kind, ControlSpec::knobWithTargets);
        ASSERT_EQ (living.targets.size(), 4u);
        EXPECT_EQ (living.targets[3].label, "Timing (players and rolls)");
    }
    // The loop takes both sides from the kit; this pins one title as a literal.
    EXPECT_EQ (kit.pages[0].rows[0][0].title, "O-DAIKO");

    // Roll is a choice box, Reverse a toggle, and the Impact pad's Body is captioned "Decay".
    const auto& odaiko = kit.pages[0].rows[0][0].controls;
    EXPECT_EQ (odaiko.back().kind, ControlSpec::choiceBox);
    // STREQ compares the characters, where EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ (odaiko.back().paramId, "odaikoRoll");
    EXPECT_EQ (kit.pages[7].rows[0][0].controls.back().kind, ControlSpec::toggleButton);
    // Page 6 is the Impact, and index 5 is Body in the order Sub, Drop, DropTime, Crack, Metal,
    // Body. Only the caption differs; the ID keeps its suffix.
    const auto& impact = kit.pages[6].rows[0][0].controls;
    EXPECT_STREQ (impact[5].paramId, "impactBody");
    EXPECT_EQ (impact[5].label, "Decay");
}

TEST (KitDefinition, FactoryNoteLayout)
{
    const auto& notes = kitDefinition().defaultNotes;
    EXPECT_EQ (notes.size(), 45u);
    // insert returns false in second for a note already present, so a note listed twice fails with
    // its number.
    std::set<int> seen;
    for (const auto& n : notes)
        EXPECT_TRUE (seen.insert (n.note).second) << "note " << n.note << " twice";

    KitProcessor processor;
    struct Case { int note, pad, semitones; };
    // Notes 24 and 36 both play pad 0 unshifted. Note 30 is 6 semitones above 24, and note 84 is
    // 24 above 60, where pad 1 is unshifted. Pad -1 means that the note plays nothing, as for 59,
    // just below that range, and for 127.
    for (const auto& c : { Case { 36, 0, 0 }, Case { 48, 7, 0 }, Case { 24, 0, 0 }, Case { 30, 0, 6 },
                           Case { 60, 1, 0 }, Case { 84, 1, 24 }, Case { 59, -1, 0 }, Case { 127, -1, 0 } })
    {
        const auto target = processor.lookupNote (c.note);
        EXPECT_EQ (target.pad, c.pad) << "note " << c.note;
        EXPECT_EQ (target.semitones, c.semitones) << "note " << c.note;
        EXPECT_EQ (target.variant, 0);
    }
}

/*
 * Checks how a KitProcessor turns MIDI notes into pad, variant and transposition, from the packed
 * form of one entry to the ValueTree that stores the whole mapping. The NoteMap fixture gives each
 * test a fresh processor, which starts from the kit's defaults. Tests change the map through
 * setNote, clearNotesForPad, readNotes or a reset, then read it with lookupNote, which sees the
 * map alone, or resolveNote, which lets the keys range win first. Comparing noteMapVersion before
 * and after shows which calls count as a change.
 */
#include "plugin/KitProcessor.h"

#include <gtest/gtest.h>

namespace odachron
{

namespace
{
    // A target of -1, 0, 0 is how a note that plays nothing reads, so the tests pass these three
    // values for "unmapped".
    void expectTarget (const NoteTarget& t, int pad, int variant, int semitones)
    {
        EXPECT_EQ (t.pad, pad);
        EXPECT_EQ (t.variant, variant);
        EXPECT_EQ (t.semitones, semitones);
    }

    // Takes vars so that a test can pass text as well as numbers. A variant or semitones left void
    // is not written at all, which leaves the reader to supply the default.
    juce::ValueTree noteChild (const juce::var& note, const juce::var& pad, const juce::var& variant = {},
                               const juce::var& semitones = {})
    {
        juce::ValueTree child ("NOTE");
        child.setProperty ("note", note, nullptr);
        child.setProperty ("pad", pad, nullptr);
        if (! variant.isVoid())
            child.setProperty ("variant", variant, nullptr);
        if (! semitones.isVoid())
            child.setProperty ("semitones", semitones, nullptr);
        return child;
    }
}

TEST (NoteEntry, EveryVariantAndTranspositionSurvivesPacking)
{
    // The low byte holds pad + 1, the next the variant, the third semitones + 128. For pad 7,
    // variant 2, -12 semitones that is 0x08, 0x02 and 116 = 0x74.
    EXPECT_EQ (noteEntry::pack (0, 0, 0), 0x00800001u);
    EXPECT_EQ (noteEntry::pack (7, 2, -12), 0x00740208u);
    for (int variant = 0; variant <= 255; ++variant)
        for (int semitones = -128; semitones <= 127; ++semitones)
        {
            const auto entry = noteEntry::pack (5, variant, semitones);
            // The three fields fill 24 bits, so a set bit above them would mean that one field ran
            // over its byte.
            ASSERT_EQ (entry >> 24, 0u);
            const auto t = noteEntry::unpack (entry);
            ASSERT_TRUE (t.pad == 5 && t.variant == variant && t.semitones == semitones) << variant << " " << semitones;
        }
    // Pad byte 0 stands for "no pad". Taking away the offset of 128 would give -128 semitones
    // here, but an unmapped entry has to read as 0.
    expectTarget (noteEntry::unpack (0u), -1, 0, 0);
}

class NoteMap : public ::testing::Test
{
protected:
    KitProcessor processor;
};

TEST_F (NoteMap, StartsFromTheKitDefaultsAndResetReturnsToThem)
{
    auto expectDefaults = [this]
    {
        // Notes the kit does not list keep NoteTarget's default value, and lookupNote must return
        // the same for them.
        std::array<NoteTarget, 128> expected {};
        for (const auto& d : processor.kit.defaultNotes)
            expected[(size_t) d.note] = { d.pad, d.variant, d.semitones };
        for (int note = 0; note < 128; ++note)
            expectTarget (processor.lookupNote (note), expected[(size_t) note].pad, expected[(size_t) note].variant,
                          expected[(size_t) note].semitones);
        EXPECT_EQ (processor.keysPad.load(), -1);
        EXPECT_EQ (processor.keysLow.load(), 60);
        EXPECT_EQ (processor.keysHigh.load(), 84);
        EXPECT_EQ (processor.keysRoot.load(), 60);
    };
    expectDefaults();
    // Two defaults as literal values, so the check does not rest on the kit's own list alone.
    expectTarget (processor.lookupNote (36), 0, 0, 0);
    expectTarget (processor.lookupNote (70), 1, 0, 10);

    processor.setNote (50, 4, 1, -3);
    processor.clearNotesForPad (0);
    processor.keysPad = 2;
    processor.keysLow = 10;
    processor.learnPad = 5;
    const int version = processor.noteMapVersion.load();
    processor.resetNotesToDefaults();
    expectDefaults();
    // A reset replaces the whole map and the keys settings but counts as one change.
    EXPECT_EQ (processor.noteMapVersion.load(), version + 1);
    // Learning is not part of the mapping, so a reset leaves it running.
    EXPECT_EQ (processor.learnPad.load(), 5);
}

TEST_F (NoteMap, SetNoteStoresOrUnmapsAndIgnoresNotesOutsideMidi)
{
    int version = processor.noteMapVersion.load();
    // The ends of both ranges: variant 255 fills its byte and -128 semitones is stored as 0.
    processor.setNote (50, 7, 255, -128);
    expectTarget (processor.lookupNote (50), 7, 255, -128);
    EXPECT_EQ (processor.noteMapVersion.load(), ++version);

    processor.setNote (40, 9, 0, 0); // no pad 9 in an eight-pad kit
    expectTarget (processor.lookupNote (40), -1, 0, 0);
    processor.setNote (50, -1, 0, 0);
    expectTarget (processor.lookupNote (50), -1, 0, 0);
    // Unmapping counts as a change, whether asked for with -1 or with a pad the kit lacks.
    version += 2;

    for (const int note : { -1, 128, 1000 })
    {
        processor.setNote (note, 0, 0, 0);
        expectTarget (processor.lookupNote (note), -1, 0, 0);
    }
    // Notes outside 0 to 127 are dropped before anything is stored, so the version stands still.
    EXPECT_EQ (processor.noteMapVersion.load(), version);
}

TEST_F (NoteMap, KeysRangeUsesEitherEndAsTheLowOne)
{
    processor.keysPad = 3;
    // The ends are swapped on purpose: 84 and 60 must still mean 60 to 84, both included. The
    // transposition is the distance from the root, so note 72 gives 72 - 60 = 12.
    processor.keysLow = 84;
    processor.keysHigh = 60;
    processor.keysRoot = 60;
    expectTarget (processor.resolveNote (72), 3, 0, 12);
    expectTarget (processor.resolveNote (60), 3, 0, 0);
    expectTarget (processor.resolveNote (84), 3, 0, 24);
    expectTarget (processor.resolveNote (85), -1, 0, 0);
    // Notes outside the range fall through to the map, where 36 is pad 0 and 85 is unmapped.
    expectTarget (processor.resolveNote (36), 0, 0, 0);
    processor.setNote (50, 6, 2, 0);
    expectTarget (processor.resolveNote (50), 6, 2, 0);

    // Any of these pad numbers switches the keys range off, so 72 goes back to its default, pad 1
    // up 12 semitones.
    for (const int offPad : { -1, 8, 42 })
    {
        processor.keysPad = offPad;
        expectTarget (processor.resolveNote (72), 1, 0, 12);
    }
}

TEST_F (NoteMap, NotesForPadAscendAndClearingAlwaysCountsAsAChange)
{
    // Removes the pad's default notes first, so the list below holds just the five set here, given
    // out of order.
    processor.clearNotesForPad (2);
    for (const int note : { 90, 12, 127, 0, 55 })
        processor.setNote (note, 2, 0, 0);
    EXPECT_EQ (processor.notesForPad (2), (juce::Array<int> { 0, 12, 55, 90, 127 }));

    int version = processor.noteMapVersion.load();
    processor.clearNotesForPad (6);
    // The second call finds nothing left to remove and still raises the version.
    processor.clearNotesForPad (6);
    EXPECT_EQ (processor.noteMapVersion.load(), version + 2);
    EXPECT_TRUE (processor.notesForPad (6).isEmpty());

    processor.clearNotesForPad (2);
    EXPECT_TRUE (processor.notesForPad (2).isEmpty());
    EXPECT_EQ (processor.notesForPad (0).getFirst(), 24);
}

TEST_F (NoteMap, WrittenNotesReadBackExactly)
{
    processor.setNote (50, 7, 3, -12);
    processor.setNote (51, 4, 255, 127);
    processor.setNote (52, 4, 0, -128);
    processor.keysPad = 5;
    // The ends stay in the order they were given. Sorting them on the way out or in would fail the
    // checks below.
    processor.keysLow = 70;
    processor.keysHigh = 20;
    processor.keysRoot = 33;
    const auto written = processor.writeNotes();

    KitProcessor other;
    other.readNotes (written);
    for (int note = 0; note < 128; ++note)
    {
        const auto a = processor.lookupNote (note), b = other.lookupNote (note);
        ASSERT_TRUE (a.pad == b.pad && a.variant == b.variant && a.semitones == b.semitones) << note;
    }
    EXPECT_EQ (other.keysPad.load(), 5);
    EXPECT_EQ (other.keysLow.load(), 70);
    EXPECT_EQ (other.keysHigh.load(), 20);
    EXPECT_EQ (other.keysRoot.load(), 33);
    EXPECT_TRUE (other.writeNotes().isEquivalentTo (written));
}

TEST_F (NoteMap, WrittenTreeListsKeysThenMappedNotesInOrder)
{
    // Empties the map so that the exact text below lists two notes only. Note 90 is set before 20,
    // yet the output goes by note number.
    for (int note = 0; note < 128; ++note)
        processor.setNote (note, -1, 0, 0);
    processor.setNote (90, 1, 0, 0);
    processor.setNote (20, 7, 2, -12);
    const auto xml = processor.writeNotes().createXml();
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<NOTES keysPad=\"-1\" keysLow=\"60\" keysHigh=\"84\" keysRoot=\"60\">"
               "<NOTE note=\"20\" pad=\"7\" variant=\"2\" semitones=\"-12\"/>"
               "<NOTE note=\"90\" pad=\"1\" variant=\"0\" semitones=\"0\"/></NOTES>");
}

TEST_F (NoteMap, ReadingSkipsInvalidNotesAndClampsKeys)
{
    juce::ValueTree tree ("NOTES");
    // Values beyond each range, with keysHigh left out. They are pulled to the nearest end: 42 to
    // pad 7, -5 to note 0 and 200 to note 127.
    tree.setProperty ("keysPad", 42, nullptr);
    tree.setProperty ("keysLow", -5, nullptr);
    tree.setProperty ("keysRoot", 200, nullptr);
    tree.appendChild (noteChild (10, -1), nullptr);
    tree.appendChild (noteChild (11, 8), nullptr);
    tree.appendChild (noteChild (128, 0), nullptr);
    tree.appendChild (noteChild (-1, 0), nullptr);
    // JUCE turns a missing property into 0 when it is read as an int, so without a check of its
    // own this entry would map note 12 to pad 0.
    juce::ValueTree withoutPad ("NOTE");
    withoutPad.setProperty ("note", 12, nullptr);
    tree.appendChild (withoutPad, nullptr);
    juce::ValueTree foreign ("FOO");
    foreign.setProperty ("note", 13, nullptr);
    foreign.setProperty ("pad", 0, nullptr);
    tree.appendChild (foreign, nullptr);
    // Two entries for one note: the later one wins with its variant and semitones as well.
    tree.appendChild (noteChild (14, 3), nullptr);
    tree.appendChild (noteChild (14, 6, 9, -7), nullptr);
    // Attributes come back as text when a ValueTree is made from XML, so numbers in string form
    // must be read too.
    tree.appendChild (noteChild ("15", "2", "1", "-2"), nullptr);

    const int version = processor.noteMapVersion.load();
    processor.readNotes (tree);
    // The defaults are gone as well: reading replaces the map and does not merge into it.
    for (int note = 0; note < 128; ++note)
        if (note != 14 && note != 15)
        {
            ASSERT_EQ (processor.lookupNote (note).pad, -1) << note;
        }
    expectTarget (processor.lookupNote (14), 6, 9, -7);
    expectTarget (processor.lookupNote (15), 2, 1, -2);
    EXPECT_EQ (processor.keysPad.load(), 7);
    EXPECT_EQ (processor.keysLow.load(), 0);
    EXPECT_EQ (processor.keysHigh.load(), 84);
    EXPECT_EQ (processor.keysRoot.load(), 127);
    EXPECT_EQ (processor.noteMapVersion.load(), version + 1);

    // Below the range the pad is clamped to -1, which means off, and not to pad 0.
    tree.setProperty ("keysPad", -9, nullptr);
    processor.readNotes (tree);
    EXPECT_EQ (processor.keysPad.load(), -1);
}

TEST_F (NoteMap, TreeOfAnotherTypeChangesNothing)
{
    processor.keysPad = 4;
    const auto before = processor.writeNotes();
    const int version = processor.noteMapVersion.load();

    juce::ValueTree other ("PRESET");
    other.setProperty ("keysPad", 1, nullptr);
    other.appendChild (noteChild (36, 5), nullptr);
    processor.readNotes (other);
    // An invalid tree has no type, so it is turned away like the foreign one and does not clear
    // the map.
    processor.readNotes ({});
    EXPECT_TRUE (processor.writeNotes().isEquivalentTo (before));
    EXPECT_EQ (processor.noteMapVersion.load(), version);
}

} // namespace odachron

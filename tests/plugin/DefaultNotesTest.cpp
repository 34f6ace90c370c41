/*
 * Saves a changed note mapping to the user's DefaultNotes.xml and checks what a newly built
 * processor makes of that file. A KitProcessor reads it while being constructed, so the tests put
 * the file in place first and build the processor afterwards. The fixture removes it on both sides
 * of a test, because one left over would change the mapping that later processors start with.
 */
#include "plugin/KitProcessor.h"

#include <gtest/gtest.h>

namespace odachron
{

/** Each case starts and ends without a DefaultNotes.xml in the test HOME. */
class DefaultNotes : public ::testing::Test
{
protected:
    DefaultNotes() { file().deleteFile(); }
    ~DefaultNotes() override { file().deleteFile(); }

    static juce::File file()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".config/Corvalen/Taborix Odachron/DefaultNotes.xml");
    }

    static juce::ValueTree kitDefaults()
    {
        // Gives the kit's own mapping only while no DefaultNotes.xml exists, so call it before a
        // test writes one.
        KitProcessor fresh;
        return fresh.writeNotes();
    }
};

TEST_F (DefaultNotes, SavedMappingIsLoadedByTheNextProcessor)
{
    const auto kit = kitDefaults();
    juce::ValueTree defaults;
    {
        KitProcessor processor;
        EXPECT_EQ (processor.defaultNotesFile(), file());
        processor.setNote (50, 6, 3, -12);
        processor.clearNotesForPad (1);
        processor.keysPad = 4;
        processor.keysLow = 30;
        ASSERT_TRUE (processor.saveDefaultNotes());
        defaults = processor.writeNotes();
    }
    ASSERT_TRUE (file().existsAsFile());
    EXPECT_TRUE (file().loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    KitProcessor next;
    EXPECT_TRUE (next.writeNotes().isEquivalentTo (defaults));
    // resetNotesToDefaults goes back to the kit, not to the saved file.
    next.resetNotesToDefaults();
    EXPECT_TRUE (next.writeNotes().isEquivalentTo (kit));
}

TEST_F (DefaultNotes, MissingMalformedOrForeignFilesLeaveTheKitDefaults)
{
    const auto expected = kitDefaults();
    for (const char* content : { "", "<NOTES keysPad=\"3\"><NOTE note=\"36\" pad=\"5\"", "not xml at all",
                                 "<PRESET keysPad=\"3\"><NOTE note=\"36\" pad=\"5\"/></PRESET>" })
    {
        ASSERT_TRUE (file().replaceWithText (content));
        KitProcessor processor;
        EXPECT_TRUE (processor.writeNotes().isEquivalentTo (expected)) << content;
    }
}

TEST_F (DefaultNotes, UnwritableFileReportsFailure)
{
    KitProcessor processor;
    // A folder with something in it where the file should be: it cannot be replaced.
    ASSERT_TRUE (file().createDirectory());
    ASSERT_TRUE (file().getChildFile ("keep").replaceWithText ("x"));
    EXPECT_FALSE (processor.saveDefaultNotes());
    // The fixture's deleteFile cannot remove a folder that still has something in it, so this has
    // to come before the destructor.
    file().deleteRecursively();
}

} // namespace odachron

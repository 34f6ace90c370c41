/*
 * Drives preset saving, loading, listing and deletion through real files, with links, pipes,
 * oversized files, odd names and failed writes in the way. A test usually puts the tune at a
 * marker value and the current name at "Before" or "Other", so a refused operation can be shown to
 * have changed neither. Calls that could block on a bad file or walk links without end run on
 * another thread under a time limit. Counts of listed names build on the 8 factory presets that
 * the listing already holds.
 */
#include "PresetFixture.h"
#include "common/files/StaleTemporaryFiles.h"
#include "common/files/TemporaryFileName.h"
#include "support/FileSizeLimit.h"

#include <cstdio>
#include <sys/stat.h>
#include <future>
#include <unistd.h>

namespace
{
    /** Runs f on another thread and aborts the test program when it does not return in time,
        so a read that blocks fails loudly instead of hanging the run. */
    template <typename Function>
    auto withinSeconds (int seconds, const char* what, Function f)
    {
        auto result = std::async (std::launch::async, f);
        if (result.wait_for (std::chrono::seconds (seconds)) != std::future_status::ready)
        {
            std::fprintf (stderr, "%s did not return\n", what);
            // A return or an exception would not do here: the destructor of a future from
            // std::async waits for its thread, so the hang would only move there.
            std::abort();
        }
        return result.get();
    }
}

using PresetSafety = PresetFixture;

TEST_F (PresetSafety, NamesThatLeaveThePresetsFolderAreRefusedBySaveLoadAndDelete)
{
    // resolved is the file the name would reach if it were simply joined to the presets folder, or
    // expanded as a path of its own.
    struct Case { juce::String name; juce::File resolved; };
    const Case cases[] = {
        { "../outside", productFolder().getChildFile ("outside.txodc") },
        { "Factory/../../outside", productFolder().getChildFile ("outside.txodc") },
        { home().getChildFile ("absolute").getFullPathName(), home().getChildFile ("absolute.txodc") },
        { "~/tilde", home().getChildFile ("tilde.txodc") },
    };

    // A valid preset, copied to each target below, so that a refused load is due to the name and
    // not to a missing or broken file.
    presets().savePreset ("Reference");
    const auto reference = presetsFolder().getChildFile ("Reference.txodc");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presets().setCurrentName ("Before");
        // Reference was saved before this change, so a load that got through would move the tune
        // away from 90.
        setPlain ("odaikoTune", 90.0f);

        ASSERT_TRUE (reference.copyFileTo (c.resolved));
        EXPECT_FALSE (presets().loadPreset (c.name));
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), 90.0f);
        EXPECT_FALSE (presets().deletePreset (c.name));
        EXPECT_TRUE (c.resolved.existsAsFile());

        // The copy has to go before the save, or the check that nothing exists there could not
        // tell a new file from the old one.
        ASSERT_TRUE (c.resolved.deleteFile());
        presets().savePreset (c.name);
        EXPECT_FALSE (c.resolved.exists());
        EXPECT_EQ (presets().currentName(), "Before");
    }
}

TEST_F (PresetSafety, ListingFollowsLinksButNotRoundACycle)
{
    presets().savePreset ("Loop/inner");
    const auto outside = home().getChildFile ("Shared presets");
    outside.createDirectory();
    ASSERT_TRUE (presetsFolder().getChildFile ("Loop/inner.txodc").copyFileTo (outside.getChildFile ("far.txodc")));

    // Three links: up leads back to the presets folder and self to the folder that holds it, both
    // cycles, while Linked leads to a folder outside that has a preset of its own.
    ASSERT_EQ (symlink (presetsFolder().getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Loop/up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (presetsFolder().getChildFile ("Loop").getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Loop/self").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Linked").getFullPathName().toRawUTF8()), 0);

    const auto names = withinSeconds (20, "listPresets", [this] { return presets().listPresets(); });
    // 8 factory presets, Loop/inner and Linked/far make 10. The cycles must add no second name
    // such as Loop/self/inner.
    EXPECT_EQ (names.size(), 10);
    EXPECT_TRUE (names.contains ("Loop/inner"));
    EXPECT_TRUE (names.contains ("Linked/far"));
    EXPECT_TRUE (names.contains ("Factory/Roll Builder"));
}

TEST_F (PresetSafety, AFolderAlsoReachedThroughALinkKeepsItsOwnNames)
{
    // "Zed" sorts after "Factory", so a walk that enters every real folder only once would
    // list the factory presets under the link and lose their own names.
    ASSERT_EQ (symlink (factoryFolder().getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Zed").getFullPathName().toRawUTF8()), 0);

    const auto names = presets().listPresets();
    // The 8 factory presets appear twice, once under Factory and once under Zed.
    EXPECT_EQ (names.size(), 16);
    EXPECT_TRUE (names.contains ("Factory/Trailer Taiko"));
    EXPECT_TRUE (names.contains ("Zed/Trailer Taiko"));

    // Trailer Taiko is the last name under Factory, so the next step has to cross into the linked
    // folder and land on its first name.
    presets().setCurrentName ("Factory/Trailer Taiko");
    presets().loadNext();
    EXPECT_EQ (presets().currentName(), "Zed/Crushed War Drums");
}

TEST_F (PresetSafety, NonFiniteOrTextValuesInAPresetOrAStateTakeTheDefault)
{
    struct Case { const char* text; float expected; };
    // Text that is no finite number gives the default of 58, a number beyond the range is held at
    // its end (1e6 becomes 120), and a leading space does no harm (" 77" becomes 77).
    const Case cases[] = { { "nan", 58.0f }, { "inf", 58.0f }, { "-inf", 58.0f }, { "loud", 58.0f },
                           { "", 58.0f }, { "1e6", 120.0f }, { " 77", 77.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        writePresetWithValue ("odd", "odaikoTune", c.text);
        // 90 is none of the expected values, so a load that skipped the bad value and left the
        // parameter alone would show.
        setPlain ("odaikoTune", 90.0f);
        ASSERT_TRUE (presets().loadPreset ("odd"));
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), c.expected);

        // The same text now goes in by the other route, the state a host stores: the blob is
        // decoded to XML, the tune's value replaced, and the result encoded again.
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == "odaikoTune")
                child->setAttribute ("value", c.text);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);

        // The load above left the expected value in place, so the marker is set again to make the
        // next check depend on setStateInformation alone.
        setPlain ("odaikoTune", 90.0f);
        processor->setStateInformation (edited.getData(), (int) edited.getSize());
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), c.expected);
    }
}

TEST_F (PresetSafety, AFailedSaveOverAPresetKeepsTheOldFileWhole)
{
    setPlain ("odaikoTune", 70.0f);
    presets().savePreset ("Keep");
    const auto file = presetsFolder().getChildFile ("Keep.txodc");
    const auto before = file.loadFileAsString();
    // The file must be well over the 1024 bytes allowed below, so that the write breaks off
    // partway and not before or after.
    ASSERT_GT (before.getNumBytesAsUTF8(), 4096u);

    setPlain ("odaikoTune", 100.0f);
    presets().setCurrentName ("Other");
    {
        // The limit holds for the whole process, so this block ends it before anything else is
        // written.
        FileSizeLimit limit (1024);
        ASSERT_TRUE (limit.applied());
        EXPECT_FALSE (presets().savePreset ("Keep"));
    }
    EXPECT_EQ (presets().currentName(), "Other");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left

    // The same save succeeds once the limit is gone, and the load then brings back 100, the value
    // the failed save could not store.
    EXPECT_TRUE (presets().savePreset ("Keep"));
    EXPECT_EQ (presets().currentName(), "Keep");
    ASSERT_TRUE (presets().loadPreset ("Keep"));
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 100.0f);
}

TEST_F (PresetSafety, ASaveThatWritesNothingSaysSoAndKeepsTheCurrentName)
{
    presets().setCurrentName ("Before");
    // 250 characters and the 6 of ".txodc" make 256 bytes, one more than the 255 Linux allows in a
    // file name.
    const juce::String longName = juce::String::repeatedString ("x", 250); // with ".txodc", past NAME_MAX

    EXPECT_FALSE (presets().savePreset (longName));
    // A name that ends in a slash has no last part and would otherwise become a hidden file called
    // ".txodc" inside User.
    EXPECT_FALSE (presets().savePreset ("User/"));
    EXPECT_FALSE (presets().savePreset (""));
    EXPECT_EQ (presets().currentName(), "Before");
    EXPECT_FALSE (presetsFolder().getChildFile ("User/.txodc").exists());

    // The presets folder itself is a file: nothing can be written below it.
    ASSERT_TRUE (presetsFolder().deleteRecursively());
    ASSERT_TRUE (presetsFolder().replaceWithText ("in the way"));
    EXPECT_FALSE (presets().savePreset ("Anything"));
    EXPECT_EQ (presets().currentName(), "Before");
    // With the blocking file gone there is no presets folder at all, so the next save has to
    // create it.
    ASSERT_TRUE (presetsFolder().deleteFile());

    EXPECT_TRUE (presets().savePreset ("Fine"));
    EXPECT_EQ (presets().currentName(), "Fine");
}

TEST_F (PresetSafety, OnlyRegularFilesOfASaneSizeAreRead)
{
    presets().savePreset ("Reference");
    presets().setCurrentName ("Before");
    setPlain ("odaikoTune", 90.0f);

    // Opening a pipe that has no writer blocks, and /dev/zero never comes to an end, so both must
    // be turned away before an ordinary read begins.
    ASSERT_EQ (mkfifo (presetsFolder().getChildFile ("Fifo.txodc").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (symlink ("/dev/zero", presetsFolder().getChildFile ("Zero.txodc").getFullPathName().toRawUTF8()), 0);
    auto big = presetsFolder().getChildFile ("Reference.txodc").loadFileAsString();
    // The padding is 1 << 20 = 1048576 spaces inside an attribute. The XML stays well formed, so
    // size is the only ground for refusing it.
    big = big.replace ("<TaborixOdachron", "<TaborixOdachron pad=\"" + juce::String::repeatedString (" ", 1 << 20) + "\"");
    ASSERT_TRUE (presetsFolder().getChildFile ("Big.txodc").replaceWithText (big));
    ASSERT_EQ (symlink (presetsFolder().getChildFile ("Reference.txodc").getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Linked.txodc").getFullPathName().toRawUTF8()), 0);

    for (const char* name : { "Fifo", "Zero", "Big" })
    {
        EXPECT_FALSE (withinSeconds (20, name, [&] { return presets().loadPreset (name); })) << name;
        EXPECT_EQ (presets().currentName(), "Before");
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), 90.0f);
    }
    // What counts is the kind of file at the end of the link: Zero is a link too, but leads to a
    // device.
    EXPECT_TRUE (presets().loadPreset ("Linked")) << "a link to a preset file is a preset";
}

TEST_F (PresetSafety, ListingStaysBoundedWhateverTheLinks)
{
    // Two links per level to the next level: 2^16 paths to the deepest folder.
    auto level = home().getChildFile ("fan");
    for (int depth = 0; depth < 16; ++depth)
    {
        const auto next = level.getChildFile ("next");
        ASSERT_TRUE (next.createDirectory());
        // The real folder next is a third way down beside a and b, so a walk that follows every
        // path multiplies its work at each level.
        for (const char* link : { "a", "b" })
            ASSERT_EQ (symlink (next.getFullPathName().toRawUTF8(), level.getChildFile (link).getFullPathName().toRawUTF8()), 0);
        level = next;
    }
    ASSERT_TRUE (level.getChildFile ("deep.txodc").replaceWithText ("x"));
    ASSERT_EQ (symlink (home().getChildFile ("fan").getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Fan").getFullPathName().toRawUTF8()), 0);
    // This link opens the whole file system to the walk, including the presets folder again.
    ASSERT_EQ (symlink ("/", presetsFolder().getChildFile ("Root").getFullPathName().toRawUTF8()), 0);

    const auto names = withinSeconds (20, "listPresets", [this] { return presets().listPresets(); });
    // The limit on the walk must not cost the user the presets that really are in the folder.
    EXPECT_TRUE (names.contains ("Factory/Trailer Taiko"));
    EXPECT_LE (names.size(), 20000);
}

TEST_F (PresetSafety, NamesThatAreNotUtf8AreLeftOutWithOneNote)
{
    // Raw bytes: juce::File can only name these garbled.
    const auto folder = presetsFolder().getFullPathName().toStdString();
    // The literal is split because a hex escape takes in every hex digit that follows, and the F
    // of Folder is one.
    ASSERT_EQ (::mkdir ((folder + "/Bad\xff" "Folder").c_str(), 0755), 0);
    // 0xff never occurs in UTF-8, while 0xe9 and 0xc3 each start a sequence that the following dot
    // breaks off.
    for (const auto& path : { folder + "/Bad\xff" "Folder/inner.txodc", folder + "/Caf\xe9.txodc", folder + "/Cut\xc3.txodc" })
    {
        auto* file = std::fopen (path.c_str(), "w");
        ASSERT_NE (file, nullptr);
        std::fputs ("<?xml version=\"1.0\"?><TaborixOdachron/>", file);
        std::fclose (file);
    }
    // The same word in valid UTF-8, to show that names beyond ASCII are still listed.
    presets().savePreset (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    const auto listing = presets().listing();
    // The folder counts once and the two files beside it once each. inner.txodc is not counted,
    // since the walk does not report what lies in a folder it cannot name.
    EXPECT_EQ (listing.unreadableNames, 3);
    EXPECT_FALSE (listing.cut);
    EXPECT_EQ (listing.notes(), juce::StringArray ("(3 files or folders are not listed: their names are not valid UTF-8)"));
    EXPECT_EQ (listing.names.size(), 9);
    EXPECT_TRUE (listing.names.contains (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9"))));
    // Whatever the listing offers must be loadable by exactly that name.
    for (const auto& name : listing.names)
        EXPECT_TRUE (presets().loadPreset (name)) << name;
}

TEST_F (PresetSafety, OurStaleTemporariesGoAtTheNextStartAndNothingElseDoes)
{
    presets().savePreset ("Mine/Victim");
    // One minute past the minimum age, so these files are only just old enough to be removed.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (staleTemporaryFiles::minimumAgeMinutes + 1);
    // The time is set after the text is written, because writing would renew it. EXPECT is used
    // since the ASSERT macros need a function that returns void.
    auto make = [&] (const juce::File& file, bool isOld)
    {
        EXPECT_TRUE (file.replaceWithText ("half a preset"));
        if (isOld)
            EXPECT_TRUE (file.setLastModificationTime (old));
        return file;
    };

    const juce::File gone[] {
        make (presetsFolder().getChildFile ("Mine/.Victim.txodc.1a2b3c4d5e6f7a8b.tmp"), true),  // an earlier version's name
        make (temporaryFileName::besideTarget (presetsFolder().getChildFile ("Mine/Victim.txodc")), true),
        make (temporaryFileName::besideTarget (factoryFolder().getChildFile ("Gated Hits.txodc")), true),
        make (temporaryFileName::besideTarget (presetsFolder().getChildFile ("Top.txodc")), true),
    };
    const juce::File kept[] {
        make (temporaryFileName::besideTarget (presetsFolder().getChildFile ("Mine/Busy.txodc")), false), // a save in progress
        make (presetsFolder().getChildFile ("Mine/notes.tmp"), true),                                      // not one of ours
        make (presetsFolder().getChildFile ("Mine/.hidden.tmp"), true),
        make (home().getChildFile ("elsewhere.txt"), true),
    };
    // The link has the name of a temporary and its target is old, so a clean-up that judged age or
    // type through the link would take it for one of ours.
    const auto link = temporaryFileName::besideTarget (presetsFolder().getChildFile ("Link.txodc"));
    ASSERT_EQ (symlink (home().getChildFile ("elsewhere.txt").getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // The checks follow directly, so the clean-up has to be finished when this returns.
    startProcessor (false);

    for (const auto& file : gone)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();
    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    // Asks about the link itself; existsAsFile would answer for its target.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (presetsFolder().getChildFile ("Mine/Victim.txodc").existsAsFile());
}

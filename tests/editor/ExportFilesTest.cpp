// The export functions without a window: names, the exports folder, the files they write and
// what a failed write leaves.
#include "common/files/StaleTemporaryFiles.h"
#include "common/files/TemporaryFileName.h"
#include "editor/KitEditor.h"
#include "editor/KitEditorExport.h"
#include "support/FileSizeLimit.h"
#include "support/SetParameter.h"
#include "support/WavFileCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // On Linux JUCE reads HOME at each call, so this follows a changed environment.
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
}

TEST (ExportNames, ExportsFolderIsCreatedBelowDocuments)
{
    const auto expected = home().getChildFile ("Documents/Corvalen/Taborix Odachron/Exports");
    // Deleted with all it holds, so that the folder found below must have been made by
    // exportsFolder().
    expected.deleteRecursively();
    EXPECT_EQ (exportsFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST (ExportNames, OpeningTheEditorRemovesOurStaleTemporariesFromTheExportsFolder)
{
    const auto folder = exportsFolder();
    // One minute past the minimum age, so the files dated with it count as stale.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (staleTemporaryFiles::minimumAgeMinutes + 1);
    const auto stale = temporaryFileName::besideTarget (folder.getChildFile ("Init - Kachi.wav"));
    const auto fresh = temporaryFileName::besideTarget (folder.getChildFile ("Init - Shime.wav"));
    const auto theirs = folder.getChildFile ("take.tmp");
    for (const auto& file : { stale, fresh, theirs })
        ASSERT_TRUE (file.replaceWithText ("part of a WAV"));
    // Dated after all the writing, since writing a file sets its time to now. The foreign file
    // gets the old date too, so only its name can save it.
    for (const auto& file : { stale, theirs })
        ASSERT_TRUE (file.setLastModificationTime (old));

    KitProcessor processor;
    { const KitEditor editor (processor); }
    // A file is removed only if it has both our temporary name and the age: the second is too
    // young, the third is not named by us.
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (fresh.existsAsFile());
    EXPECT_TRUE (theirs.existsAsFile());
}

TEST (ExportNames, FileNameIsTheLastPartOfThePresetNameAndThePadName)
{
    // The part after the last slash counts, even when it is empty, as in "Mine/". Characters such
    // as : < > ? " | are dropped, while spaces stay.
    const struct
    {
        const char* preset;
        const char* pad;
        const char* expected;
    } cases[] = {
        { "Gated Hits", "Shime", "Gated Hits - Shime.wav" },
        { "Factory/Trailer Taiko", "O-daiko", "Trailer Taiko - O-daiko.wav" },
        { "a/b/Deep Room", "Kachi", "Deep Room - Kachi.wav" },
        { "Mine/", "Swell", " - Swell.wav" },
        { "Take: 2 <loud>? \"A|B\"", "Impact", "Take 2 loud AB - Impact.wav" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (exportFileName (c.preset, c.pad), juce::String (c.expected)) << c.preset;

    // Overlong names are shortened but keep their extension.
    const auto longName = exportFileName (juce::String::repeatedString ("x", 300), "Nagado");
    // The 128 characters include the extension.
    EXPECT_EQ (longName.length(), 128);
    EXPECT_TRUE (longName.endsWith (".wav"));
}

class ExportFiles : public ::testing::Test
{
protected:
    KitProcessor processor;
    // A new folder for each test, so a listing of it shows just what that test wrote.
    juce::File folder = [] { auto f = home().getNonexistentChildFile ("exports", ""); f.createDirectory(); return f; }();
};

TEST_F (ExportFiles, HitFileIs24Bit44kStereoAndHoldsTheRenderingWithoutLiving)
{
    const int shime = padIndexOf ("shime");
    // Turned up fully, so that an export that let it in would differ from the rendering it is
    // compared with.
    setParameter (processor, "shimeLiving", 100.0f);
    const auto file = folder.getChildFile ("Shime.wav");
    ASSERT_TRUE (exportHit (processor, shime, file));
    // Renders the hit a second time, so the check relies on equal arguments giving equal samples.
    EXPECT_TRUE (wavCheck::holds (file, processor.renderHit (shime, true, 44100.0, 12.0)));
}

TEST_F (ExportFiles, KitExportWritesEveryPadUnderThePresetName)
{
    // The folder part of the preset name must not turn up in the file names.
    processor.presetManager.setCurrentName ("Factory/Gated Hits");
    ASSERT_EQ (exportKitInto (processor, folder), processor.numPads());

    juce::StringArray expected;
    for (const auto& pad : processor.kit.pads)
        expected.add ("Gated Hits - " + pad.name + ".wav");
    // The two lists are compared in order, so this one is sorted, with case counting.
    expected.sort (false);
    EXPECT_EQ (wavCheck::fileNames (folder), expected);
    EXPECT_TRUE (wavCheck::holds (folder.getChildFile ("Gated Hits - Kachi.wav"),
                                  processor.renderHit (padIndexOf ("kachi"), true, 44100.0, 12.0)));
}

TEST_F (ExportFiles, FailedWritesLeaveNoFileAndKeepWhatWasThere)
{
    const auto existing = folder.getChildFile ("Kept.wav");
    ASSERT_TRUE (existing.replaceWithText ("the old file"));
    {
        // The limit holds until the end of this block. The old file is written before it and the
        // results are read after it.
        const FileSizeLimit fullDisk;
        EXPECT_FALSE (exportHit (processor, 0, existing));
        EXPECT_FALSE (exportHit (processor, 0, folder.getChildFile ("New.wav")));
        EXPECT_EQ (exportKitInto (processor, folder), 0);
    }
    EXPECT_EQ (existing.loadFileAsString(), "the old file");
    // The whole listing is compared, so a temporary file left by a failed write would show up too.
    EXPECT_EQ (wavCheck::fileNames (folder), juce::StringArray ("Kept.wav"));

    // A folder that cannot exist: its parent is a regular file.
    EXPECT_FALSE (exportHit (processor, 0, existing.getChildFile ("Hit.wav")));
    // Here the regular file itself is passed as the folder.
    EXPECT_EQ (exportKitInto (processor, existing), 0);
    EXPECT_EQ (wavCheck::fileNames (folder), juce::StringArray ("Kept.wav"));
}

TEST (ExportNames, ExportsFolderIsNotCreatedWithoutAHome)
{
    // Copied into a String, because setenv may invalidate the pointer that getenv returned.
    const juce::String realHome (std::getenv ("HOME"));
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("odachron-missing-home", "", false);
    // Home is one level below the missing folder, so creating any part of the path would create
    // that folder too, which the check at the end looks for.
    setenv ("HOME", missing.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    const auto folder = exportsFolder();
    juce::AudioBuffer<float> hit (2, 64);
    hit.clear();
    EXPECT_FALSE (writeWavFile (hit, folder.getChildFile ("Hit.wav"), 44100.0));
    // Put back before anything else, as later tests in this process use HOME. The check above is
    // an EXPECT, so a failure there still reaches this line.
    setenv ("HOME", realHome.toRawUTF8(), 1);
    EXPECT_FALSE (missing.exists());
    // Does nothing unless the check above failed.
    missing.deleteRecursively();
}

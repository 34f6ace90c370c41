// "Export..." and "Export Kit..." through JUCE's own file dialogs in a real window, writing real
// files in the test's HOME.
#include "EditorTestSupport.h"
#include "editor/KitEditorExport.h"
#include "support/FileSizeLimit.h"
#include "support/WavFileCheck.h"

namespace odachron
{

namespace
{
    // Each test clicks an export button in a shown editor window, waits for the file dialog to
    // appear on the desktop, puts a name into its browser and presses one of its buttons. After
    // that it compares the editor's status line and the files on disk with what the processor
    // renders. openDialog, browser and press are used in that order, and press returns only once
    // no dialog is left on the desktop or its time has run out. The checks after it therefore see
    // the finished result, not an export still under way.
    class ExportDialogs : public editorTest::EditorWindowTest
    {
    protected:
        void SetUp() override
        {
            EditorWindowTest::SetUp();
            // This has to be set before the first export click. The pointer is checked because the
            // base set-up can end without an editor.
            if (editor != nullptr)
                editor->useNativeFileDialogs = false; // JUCE's own dialog, which a test can drive
        }

        /** Clicks button and waits for the file dialog it opens. */
        juce::FileChooserDialogBox* openDialog (juce::Button& button)
        {
            window->click (button);
            return editorTest::waitForOnDesktop<juce::FileChooserDialogBox>();
        }

        static juce::FileBrowserComponent& browser (juce::FileChooserDialogBox& dialog)
        {
            return *guiTest::findDescendant<juce::FileBrowserComponent> (dialog);
        }

        /** Presses the dialog's button and waits until the dialog has gone and its result was handled. */
        static bool press (juce::FileChooserDialogBox& dialog, const juce::String& buttonText)
        {
            auto* button = guiTest::findButton (dialog, buttonText);
            if (button == nullptr)
                return false;
            guiTest::runMessageLoopFor (50); // the file name box tells the dialog asynchronously
            // A disabled button would ignore the click, and the wait below would then run to its
            // limit without saying why.
            EXPECT_TRUE (button->isEnabled()) << buttonText;
            guiTest::click (*button);
            // Searches the desktop afresh each time and never touches dialog, which may already
            // have been deleted by then.
            return guiTest::runMessageLoopUntil ([] { return editorTest::findOnDesktop<juce::FileChooserDialogBox>() == nullptr; },
                                                 30000);
        }

    };
}

TEST_F (ExportDialogs, ExportSavesThePadSelectedAtTheClick)
{
    // The name has a folder part. The suggested file name below keeps only what follows the slash,
    // "Gated Hits", and adds the pad's name.
    processor.presetManager.setCurrentName ("Factory/Gated Hits");
    const int shime = padIndexOf ("shime");
    editor->selectPad (shime);

    auto* dialog = openDialog (editor->getExportButton());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Export Shime as WAV");
    EXPECT_EQ (browser (*dialog).getSelectedFile (0), exportsFolder().getChildFile ("Gated Hits - Shime.wav"));

    // Selects another pad while the dialog is open. The file must still hold Shime, which the
    // comparison with renderHit at the end proves.
    editor->selectPad (0);
    browser (*dialog).setFileName ("my shime"); // no extension: ".wav" is added
    ASSERT_TRUE (press (*dialog, "Save"));

    const auto file = exportsFolder().getChildFile ("my shime.wav");
    EXPECT_EQ (status(), "Saved " + file.getFullPathName());
    EXPECT_FALSE (statusIsWarning());
    EXPECT_TRUE (wavCheck::holds (file, processor.renderHit (shime, true, 44100.0, 12.0)));
}

TEST_F (ExportDialogs, BothFileDialogsOpenAtFullSizeCentredOnTheEditorAndOnScreen)
{
    // The kit button comes both before and after the other one, so a size or position carried over
    // from an earlier dialog would show.
    for (auto* button : { &editor->getExportKitButton(), &editor->getExportButton(), &editor->getExportKitButton() })
    {
        SCOPED_TRACE (button->getButtonText());
        auto* dialog = openDialog (*button);
        ASSERT_NE (dialog, nullptr);
        const auto bounds = dialog->getScreenBounds();
        EXPECT_EQ (bounds.getWidth(), 600);
        EXPECT_EQ (bounds.getHeight(), 500);
        EXPECT_EQ (bounds.getCentre(), editor->getScreenBounds().getCentre());
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);
        ASSERT_NE (display, nullptr);
        EXPECT_TRUE (display->userArea.contains (bounds)) << bounds.toString();
        // Closes this dialog before the next round, so that openDialog can't find the old one.
        ASSERT_TRUE (press (*dialog, "Cancel"));
    }
}

TEST_F (ExportDialogs, CancelledDialogChangesNothing)
{
    const auto before = status();
    auto* dialog = openDialog (editor->getExportButton());
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (press (*dialog, "Cancel"));
    EXPECT_EQ (status(), before);
    EXPECT_EQ (exportsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ExportDialogs, ExportOnAFullDiskSaysSoAndLeavesNoFile)
{
    auto* dialog = openDialog (editor->getExportButton());
    ASSERT_NE (dialog, nullptr);
    browser (*dialog).setFileName ("full.wav");
    {
        // Lives only as long as the press, so it is gone before the status and the folder are
        // checked.
        const FileSizeLimit fullDisk;
        ASSERT_TRUE (press (*dialog, "Save"));
    }
    EXPECT_EQ (status(), "Couldn't write " + exportsFolder().getChildFile ("full.wav").getFullPathName());
    EXPECT_TRUE (statusIsWarning());
    EXPECT_EQ (wavCheck::fileNames (exportsFolder()), juce::StringArray());
}

TEST_F (ExportDialogs, KitExportWritesEveryPadIntoTheChosenFolder)
{
    // Picks a name not in use yet, so the folder starts empty and the file count below is exact.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("kit", "");
    ASSERT_TRUE (folder.createDirectory());
    auto* dialog = openDialog (editor->getExportKitButton());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Choose a folder for the kit");
    // A full path in the file name box chooses the folder without browsing to it.
    browser (*dialog).setFileName (folder.getFullPathName());
    ASSERT_TRUE (press (*dialog, "Open"));

    EXPECT_EQ (status(), "Saved the kit (8 WAVs) to " + folder.getFullPathName());
    EXPECT_FALSE (statusIsWarning());
    EXPECT_EQ (wavCheck::fileNames (folder).size(), processor.numPads());
    EXPECT_TRUE (wavCheck::holds (folder.getChildFile ("Init - Swell.wav"), processor.renderHit (padIndexOf ("swell"), true, 44100.0, 12.0)));
}

TEST_F (ExportDialogs, KitExportReportsTheFilesThatCouldNotBeWritten)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("kit", "");
    // A folder that is in the way of one pad's file: that file cannot be written.
    ASSERT_TRUE (folder.getChildFile ("Init - Kachi.wav").getChildFile ("keep").create());

    // In the first case one of eight files is blocked, so 8 - 1 = 7 are written. In the second
    // none can be. Both must be reported as a warning with the same wording.
    const struct
    {
        juce::File target;
        int written;
    } cases[] = { { folder, 7 }, { juce::File ("/proc"), 0 } }; // /proc takes no files, not even from root
    for (const auto& c : cases)
    {
        auto* dialog = openDialog (editor->getExportKitButton());
        ASSERT_NE (dialog, nullptr);
        browser (*dialog).setFileName (c.target.getFullPathName());
        ASSERT_TRUE (press (*dialog, "Open"));
        EXPECT_EQ (status(), "Only " + juce::String (c.written) + " of 8 WAVs could be written to " + c.target.getFullPathName());
        EXPECT_TRUE (statusIsWarning());
    }
    auto names = wavCheck::fileNames (folder);
    EXPECT_EQ (names.size(), 8); // seven WAVs and the folder in the way, no temporary files
    // A failed export must leave alone whatever stood in its way.
    EXPECT_TRUE (folder.getChildFile ("Init - Kachi.wav").getChildFile ("keep").existsAsFile());
}

} // namespace odachron

// The notes popup in a real window: its controls change what the processor plays, and it follows
// what the audio thread learns.
#include "EditorTestSupport.h"
#include "editor/KitEditor.h"
#include "editor/KitEditorNotesPopup.h"
#include "editor/Palette.h"

#include <thread>

namespace odachron
{

namespace
{
    // The tests work the popup's buttons and combo boxes, play notes through processBlock on a
    // second thread, and check both the processor's note map and what the popup shows. The
    // processor holds the shared state: the popup writes to it at once, while changes made
    // elsewhere reach the popup's labels only at its next refresh, so tests wait for those with
    // withinTicks. AudioThread tells which pads a note struck by comparing the hit counters before
    // and after its block. The file located here links the popup's "use as default" button to
    // processors constructed later.
    juce::File defaultNotesFile()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".config/Corvalen/Taborix Odachron/DefaultNotes.xml");
    }

    /** Chooses an item as a click on it in the box's menu does. */
    void choose (juce::ComboBox& box, int itemId) { box.setSelectedId (itemId, juce::sendNotificationSync); }

    /** The processor's own operations, called on the audio thread. */
    class AudioThread
    {
    public:
        // Preparing here means every play() finds the processor ready. The block size of 512
        // matches the buffer that play() passes in.
        explicit AudioThread (KitProcessor& p) : processor (p) { processor.prepareToPlay (44100.0, 512); }

        /** Plays one note-on in a block on a thread of its own; returns the pads it struck. */
        std::vector<int> play (int note)
        {
            // Has room for the largest possible kit, but only the first numPads() entries are
            // filled and compared.
            std::array<int, kMaxPads> before {};
            for (int i = 0; i < processor.numPads(); ++i)
                before[(size_t) i] = processor.hitCounters[(size_t) i].load();

            std::thread audio ([this, note]
            {
                juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
                buffer.clear();
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 10);
                processor.processBlock (buffer, midi);
            });
            // Once join() returns, the block is finished and its hits are in the counters. The
            // message thread stands still until then, so the popup can't refresh in the middle of
            // the block.
            audio.join();

            std::vector<int> struck;
            // Collects the pads in rising order and lists each one once, however many hits it
            // counted, so the result can be compared with a plain list.
            for (int i = 0; i < processor.numPads(); ++i)
                if (processor.hitCounters[(size_t) i].load() != before[(size_t) i])
                    struck.push_back (i);
            return struck;
        }

    private:
        KitProcessor& processor;
    };

    // The popup refers to the processor and the window shows the popup, so TearDown destroys the
    // window first, then the popup, while the processor lives on as a member. audioThread is
    // declared after processor because its constructor already uses it.
    class NotesPopupWindow : public guiTest::WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();
            // A skipped test never gets a popup or window; TearDown can still run, as resetting an
            // empty pointer does nothing.
            if (IsSkipped())
                return;
            // Deletes recursively because one of the tests leaves a folder with a file in it at
            // this path.
            defaultNotesFile().deleteRecursively();
            popup = std::make_unique<KitEditor::NotesPopup> (processor);
            window = std::make_unique<guiTest::TestWindow> (*popup);
            ASSERT_TRUE (window->showAndWait());
        }

        void TearDown() override
        {
            window.reset();
            popup.reset();
            WindowTest::TearDown();
        }

        void click (juce::Component& target) { window->click (target); }

        /** Runs the popup's refreshes until condition holds, for at most a few ticks. */
        static bool withinTicks (const std::function<bool()>& condition) { return guiTest::runMessageLoopUntil (condition, 500); }

        juce::String notesShown (int pad) { return popup->getNotesLabel (pad).getText(); }

        KitProcessor processor;
        AudioThread audioThread { processor };
        std::unique_ptr<KitEditor::NotesPopup> popup;
        std::unique_ptr<guiTest::TestWindow> window;
    };

    using Pads = std::vector<int>;
}

TEST_F (NotesPopupWindow, TheHelpLinesWrapAtTheirOwnSizeInsteadOfBeingSqueezed)
{
    for (auto* help : { &popup->getKeysHelp(), &popup->getNotesHelp() })
    {
        SCOPED_TRACE (help->getText());
        const auto area = help->getBorderSize().subtractedFrom (help->getLocalBounds());
        EXPECT_EQ (help->getFont().getHeight(), 11.0f);
        EXPECT_GE (area.getWidth(), 540);
        // Wider than one line, the text takes two lines of the label's height at full width.
        EXPECT_GT (help->getFont().getStringWidthFloat (help->getText()), (float) area.getWidth());
        // Together with the check above, this requires wrapping: the text is too wide for one
        // line, yet all of it fits the label's height at the unreduced font size.
        EXPECT_LE (help->textHeight(), (float) area.getHeight());
    }
}

TEST_F (NotesPopupWindow, KeysBoxesChangeWhatNotesPlay)
{
    const int keysPad = 2;
    // Notes 100 and 36 are played before anything changes, as a baseline for the same notes in
    // keys mode.
    ASSERT_EQ (audioThread.play (100), Pads {}); // unmapped in the kit's layout
    ASSERT_EQ (audioThread.play (36), Pads { 0 });
    EXPECT_FALSE (popup->getFromBox().isEnabled());

    const int version = processor.noteMapVersion.load();
    // Item ids are shifted because a combo box uses 0 for "nothing selected". In the pad box 1 is
    // "Off" and pad p is p + 2, so pad 2 is 4. In the note boxes note n is n + 1, so note 110 is
    // 111.
    choose (popup->getKeysPadBox(), keysPad + 2);
    choose (popup->getFromBox(), 110 + 1);
    choose (popup->getToBox(), 90 + 1); // the range may run downwards
    choose (popup->getRootBox(), 98 + 1);
    // Each of the four choices raises the version exactly once.
    EXPECT_EQ (processor.noteMapVersion.load(), version + 4);
    EXPECT_EQ (processor.keysPad.load(), keysPad);
    // The ends are stored as chosen, not sorted, so low may be greater than high. Notes 90 to 110
    // must play the pad all the same.
    EXPECT_EQ (processor.keysLow.load(), 110);
    EXPECT_EQ (processor.keysHigh.load(), 90);
    EXPECT_EQ (processor.keysRoot.load(), 98);

    EXPECT_EQ (audioThread.play (100), Pads { keysPad });
    // The shift is counted from the root: 100 - 98 = 2.
    EXPECT_EQ (processor.resolveNote (100).semitones, 2);
    // Note 90 is the end of the range itself, so the ends are included.
    EXPECT_EQ (audioThread.play (90), Pads { keysPad });
    EXPECT_EQ (audioThread.play (36), Pads { 0 }); // outside the range the map still plays
    // The box is enabled by the popup's next refresh, not by the choice itself, hence the wait.
    EXPECT_TRUE (withinTicks ([&] { return popup->getFromBox().isEnabled(); }));

    choose (popup->getKeysPadBox(), 1); // "Off"
    EXPECT_EQ (processor.keysPad.load(), -1);
    EXPECT_EQ (audioThread.play (100), Pads {});
    EXPECT_TRUE (withinTicks ([&] { return ! popup->getFromBox().isEnabled(); }));
    // Turning keys mode off keeps the range, so it is still there when the mode is turned on
    // again.
    EXPECT_EQ (popup->getFromBox().getSelectedId(), 110 + 1);
}

TEST_F (NotesPopupWindow, ShowsWhatTheProcessorHoldsWhenItChanges)
{
    EXPECT_EQ (popup->getKeysPadBox().getText(), "Off");
    EXPECT_EQ (popup->getRootBox().getText(), "C3  (FL C5)");
    processor.clearNotesForPad (3);
    processor.clearNotesForPad (5);
    for (int note = 60; note < 68; ++note)
        processor.setNote (note, 5, 0, 0);
    processor.keysPad = 6;
    processor.keysRoot = 50;
    // The two assignments above don't raise the version. Raising it last means that a refresh
    // which sees the new number also finds the new values.
    ++processor.noteMapVersion;

    // Root 50 has the item id 51. This is the only wait; the other controls are checked straight
    // after it.
    EXPECT_TRUE (withinTicks ([&] { return popup->getRootBox().getSelectedId() == 51; }));
    EXPECT_EQ (popup->getKeysPadBox().getText(), processor.kit.pads[6].name);
    EXPECT_EQ (notesShown (3), "(no notes)");
    // Of the eight notes 60 to 67 the label names six and counts the other 8 - 6 = 2.
    EXPECT_EQ (notesShown (5), "C3, C#3, D3, D#3, E3, F3 and 2 more");
}

TEST_F (NotesPopupWindow, LearnTakesNotesPlayedOnTheAudioThreadIntoItsRow)
{
    // Note 41 plays pad 3 in the kit's layout; pad 4 (note 43) learns it.
    ASSERT_EQ (notesShown (3), "F1");
    click (popup->getLearnButton (4));
    EXPECT_EQ (processor.learnPad.load(), 4);
    EXPECT_TRUE (popup->getLearnButton (4).getToggleState());

    audioThread.play (41);
    EXPECT_TRUE (withinTicks ([&] { return notesShown (4) == "F1, G1"; })) << notesShown (4);
    // A note belongs to one pad at a time, so pad 4 learning note 41 takes it away from pad 3,
    // whose only note it was.
    EXPECT_EQ (notesShown (3), "(no notes)");
    EXPECT_EQ (processor.lookupNote (41).pad, 4);

    // Learn moves to the row pressed next; pressing the active row again stops it.
    click (popup->getLearnButton (2));
    EXPECT_EQ (processor.learnPad.load(), 2);
    EXPECT_FALSE (popup->getLearnButton (4).getToggleState());
    EXPECT_TRUE (popup->getLearnButton (2).getToggleState());
    click (popup->getLearnButton (2));
    EXPECT_EQ (processor.learnPad.load(), -1);
    EXPECT_FALSE (popup->getLearnButton (2).getToggleState());
    // Learning has stopped, so note 43 must stay with pad 4. If pad 2 were still learning, it
    // would take the note.
    audioThread.play (43);
    EXPECT_EQ (processor.lookupNote (43).pad, 4);
}

TEST_F (NotesPopupWindow, ClearEmptiesARowAndResetRestoresTheKitLayout)
{
    // Taken before any change, as the state that the reset has to bring back.
    const auto kitLayout = processor.writeNotes();
    click (popup->getClearButton (3));
    EXPECT_TRUE (processor.notesForPad (3).isEmpty());
    EXPECT_TRUE (withinTicks ([&] { return notesShown (3) == "(no notes)"; }));
    EXPECT_EQ (audioThread.play (41), Pads {});

    // Turns on keys mode for pad 4 and learning for pad 5, so the reset has more to undo than one
    // cleared row.
    choose (popup->getKeysPadBox(), 4 + 2);
    click (popup->getLearnButton (5));
    click (popup->getResetButton());
    EXPECT_EQ (processor.learnPad.load(), -1);
    EXPECT_TRUE (processor.writeNotes().isEquivalentTo (kitLayout));
    // The processor is reset by the time the click returns, but the label and the boxes follow at
    // a refresh.
    EXPECT_TRUE (withinTicks ([&] { return notesShown (3) == "F1" && ! popup->getFromBox().isEnabled(); }));
    EXPECT_EQ (popup->getKeysPadBox().getSelectedId(), 1);
    for (int i = 0; i < processor.numPads(); ++i)
        EXPECT_FALSE (popup->getLearnButton (i).getToggleState()) << i;
    EXPECT_EQ (audioThread.play (41), Pads { 3 });
}

TEST_F (NotesPopupWindow, UseAsDefaultWritesTheFileTheNextProcessorStartsFrom)
{
    // Changes both a mapped note and the keys pad, so the file has to carry both kinds of setting.
    processor.setNote (50, 6, 0, 0);
    processor.keysPad = 3;
    click (popup->getUseAsDefaultButton());
    EXPECT_EQ (popup->getStatusText().getText(), "Saved: new copies will start with this layout");
    ASSERT_TRUE (defaultNotesFile().existsAsFile());

    // The constructor alone has to pick up the saved layout; nothing is loaded explicitly before
    // the checks.
    KitProcessor next;
    EXPECT_TRUE (next.writeNotes().isEquivalentTo (processor.writeNotes()));
    EXPECT_EQ (next.lookupNote (50).pad, 6);
    EXPECT_EQ (next.keysPad.load(), 3);
}

TEST_F (NotesPopupWindow, UseAsDefaultReportsAFileThatCannotBeWritten)
{
    // A folder with something in it where the file should be: it cannot be replaced.
    ASSERT_TRUE (defaultNotesFile().getChildFile ("keep").create());
    const auto before = processor.writeNotes();
    click (popup->getUseAsDefaultButton());
    EXPECT_EQ (popup->getStatusText().getText(), "Couldn't save " + defaultNotesFile().getFullPathName());
    EXPECT_EQ (popup->getStatusText().findColour (juce::Label::textColourId), Palette::textDim);
    // A failed save must not remove what stands in its place, nor change the layout in use.
    EXPECT_TRUE (defaultNotesFile().isDirectory());
    EXPECT_TRUE (processor.writeNotes().isEquivalentTo (before));
}

TEST_F (NotesPopupWindow, ClosingThePopupStopsLearning)
{
    // Shown as the editor shows it: in a call-out box from the "Notes..." button.
    window.reset();
    // The fixture's popup works on the same processor, so it goes first and leaves the one in the
    // call-out box as the only popup.
    popup.reset();
    KitEditor editor (processor);
    guiTest::TestWindow editorWindow (editor);
    ASSERT_TRUE (editorWindow.showAndWait());

    editorWindow.click (editor.getNotesButton());
    auto* box = editorTest::waitForOnDesktop<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    auto* shown = guiTest::findDescendant<KitEditor::NotesPopup> (*box);
    ASSERT_NE (shown, nullptr);
    // The box is a desktop window of its own, so the click goes straight to the button and not
    // through editorWindow.
    guiTest::click (shown->getLearnButton (2));
    EXPECT_EQ (processor.learnPad.load(), 2);

    box->dismiss();
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return editorTest::findOnDesktop<juce::CallOutBox>() == nullptr; }));
    // If learning went on without its popup, the next note played would still be moved to pad 2.
    EXPECT_EQ (processor.learnPad.load(), -1);
}

TEST_F (NotesPopupWindow, ClosingTheEditorClosesItsPopupAndEndsLearning)
{
    window.reset();
    popup.reset();
    // A host may delete the processor right after the editor, while the popup is still open.
    auto ownProcessor = std::make_unique<KitProcessor>();
    // Everything is held by pointer so that the test can destroy the window, the editor and the
    // processor one by one while the box stays open.
    auto editor = std::make_unique<KitEditor> (*ownProcessor);
    auto editorWindow = std::make_unique<guiTest::TestWindow> (*editor);
    ASSERT_TRUE (editorWindow->showAndWait());
    editorWindow->click (editor->getNotesButton());
    auto* box = editorTest::waitForOnDesktop<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    guiTest::click (guiTest::findDescendant<KitEditor::NotesPopup> (*box)->getLearnButton (3));
    ASSERT_EQ (ownProcessor->learnPad.load(), 3);

    editorWindow.reset();
    editor.reset();
    // No message has been dispatched since the editor was destroyed, so its destruction alone must
    // have ended learning.
    EXPECT_EQ (ownProcessor->learnPad.load(), -1);
    ownProcessor.reset();
    // The box is deleted only once the loop runs again, and by then its popup must manage without
    // the processor.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return editorTest::findOnDesktop<juce::CallOutBox>() == nullptr; }));
    guiTest::runMessageLoopFor (200); // a popup still polling would read the deleted processor now
}

} // namespace odachron

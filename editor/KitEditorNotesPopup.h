#pragma once

#include "editor/KitEditor.h"
#include "editor/WrappedLabel.h"

#include <memory>
#include <vector>

namespace odachron
{

/** Edits the processor's note map: Keys mode, and learn and clear per pad. Lives in a call-out
    box anchored at the editor's "Notes..." button. */
class KitEditor::NotesPopup : public juce::Component, public juce::Timer, private juce::ComponentListener
{
public:
    explicit NotesPopup (KitProcessor& processor);
    ~NotesPopup() override;

    /** Closes the popup when editor goes: the call-out box outlives it on the desktop, and the
        host may delete the processor right after the editor. */
    void closeWith (juce::Component& editor);

    void refresh();
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Read access for tests
    juce::ComboBox& getKeysPadBox() { return keysPadBox; }
    juce::ComboBox& getFromBox() { return fromBox; }
    juce::ComboBox& getToBox() { return toBox; }
    juce::ComboBox& getRootBox() { return rootBox; }
    juce::Label& getNotesLabel (int pad) { return rows[(size_t) pad]->notesLabel; }
    juce::TextButton& getLearnButton (int pad) { return rows[(size_t) pad]->learnButton; }
    juce::TextButton& getClearButton (int pad) { return rows[(size_t) pad]->clearButton; }
    juce::TextButton& getResetButton() { return resetButton; }
    juce::TextButton& getUseAsDefaultButton() { return useAsDefaultButton; }
    juce::Label& getStatusText() { return statusText; }
    WrappedLabel& getKeysHelp() { return keysHelp; }
    WrappedLabel& getNotesHelp() { return notesHelp; }

private:
    struct NoteRow
    {
        juce::Label nameLabel;
        juce::Label notesLabel;
        juce::TextButton learnButton { "Learn" };
        juce::TextButton clearButton { "Clear" };
    };

    /** Stores a Keys value and tells every poller that the note state changed. */
    void storeKeysValue (std::atomic<int32_t>& value, int newValue);

    void componentBeingDeleted (juce::Component& component) override;
    /** Ends learning and lets go of the processor for good; the box then closes. */
    void detach();

    KitProcessor& kitProcessor;
    DrumLookAndFeel lookAndFeel;
    juce::Label keysTitle, fromLabel, toLabel, rootLabel, notesTitle, statusText;
    WrappedLabel keysHelp, notesHelp;
    juce::ComboBox keysPadBox, fromBox, toBox, rootBox;
    std::vector<std::unique_ptr<NoteRow>> rows;
    juce::TextButton resetButton { "Reset to defaults" };
    juce::TextButton useAsDefaultButton { "Use as default for new copies" };
    int lastNoteMapVersion = -1;
    int lastLearnPad = -2;
    juce::Component::SafePointer<juce::Component> owner;
    bool detached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesPopup)
};

} // namespace odachron

#pragma once

#include "editor/KitEditor.h"

#include <memory>
#include <vector>

/** Edits the processor's note map: Keys mode, and learn and clear per pad. Lives in a call-out
    box anchored at the editor's "Notes..." button. */
class KitEditor::NotesPopup : public juce::Component, public juce::Timer
{
public:
    explicit NotesPopup (KitProcessor& processor);
    ~NotesPopup() override;

    void refresh();
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct NoteRow
    {
        juce::Label nameLabel;
        juce::Label notesLabel;
        juce::TextButton learnButton { "Learn" };
        juce::TextButton clearButton { "Clear" };
    };

    KitProcessor& kitProcessor;
    DrumLookAndFeel lookAndFeel;
    juce::Label keysTitle, keysHelp, fromLabel, toLabel, rootLabel, notesTitle, notesHelp, statusText;
    juce::ComboBox keysPadBox, fromBox, toBox, rootBox;
    std::vector<std::unique_ptr<NoteRow>> rows;
    juce::TextButton resetButton { "Reset to defaults" };
    juce::TextButton useAsDefaultButton { "Use as default for new copies" };
    int lastNoteMapVersion = -1;
    int lastLearnPad = -2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesPopup)
};

#include "editor/KitEditorNotesPopup.h"

KitEditor::NotesPopup::NotesPopup (KitProcessor& processor)
    : kitProcessor (processor)
{
    setLookAndFeel (&lookAndFeel);
}

KitEditor::NotesPopup::~NotesPopup()
{
    setLookAndFeel (nullptr);
}

void KitEditor::NotesPopup::refresh() {}
void KitEditor::NotesPopup::timerCallback() {}
void KitEditor::NotesPopup::paint (juce::Graphics&) {}
void KitEditor::NotesPopup::resized() {}

void KitEditor::showNotesPopup()
{
    juce::CallOutBox::launchAsynchronously (std::make_unique<NotesPopup> (kitProcessor),
                                            notesButton.getScreenBounds(), nullptr);
}

#include "editor/KitEditorDragTile.h"

KitEditor::DragTile::DragTile (FileProvider provider)
    : fileProvider (std::move (provider))
{
}

void KitEditor::DragTile::mouseEnter (const juce::MouseEvent&) {}
void KitEditor::DragTile::mouseExit (const juce::MouseEvent&) {}
void KitEditor::DragTile::mouseDrag (const juce::MouseEvent&) {}
void KitEditor::DragTile::mouseUp (const juce::MouseEvent&) {}
void KitEditor::DragTile::paint (juce::Graphics&) {}

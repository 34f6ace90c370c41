/*
 * Turns a mouse drag on the tile into a file drag of the operating system. Once the mouse has
 * moved far enough, mouseDrag() asks the provider for a file and starts the drag only if that file
 * exists. The dragging flag spans the drag and keeps further mouse moves from starting a second
 * one.
 */
#include "editor/KitEditorDragTile.h"

#include "editor/Palette.h"

namespace
{
    constexpr float dragThreshold = 6.0f;
    constexpr float corner = 6.0f;
}

KitEditor::DragTile::DragTile (FileProvider provider)
    : fileProvider (std::move (provider))
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

// paint() fills the tile more strongly under the mouse, so entering and leaving must repaint it.
void KitEditor::DragTile::mouseEnter (const juce::MouseEvent&) { repaint(); }
void KitEditor::DragTile::mouseExit (const juce::MouseEvent&) { repaint(); }

void KitEditor::DragTile::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging || event.position.getDistanceFrom (event.mouseDownPosition) < dragThreshold)
        return;

    // Writing the file takes a moment; a failure has already been reported in the status line.
    const auto file = fileProvider != nullptr ? fileProvider() : juce::File();
    if (! file.existsAsFile())
        return;

    dragging = true;
    // The tile may be destroyed while the drag is still running, so the callback must not hold a
    // plain pointer.
    juce::Component::SafePointer<DragTile> tile (this);
    // The false forbids the target to move the file, so it stays in its folder.
    const bool started = juce::DragAndDropContainer::performExternalDragDropOfFiles (
        { file.getFullPathName() }, false, this, [tile]
        {
            if (tile != nullptr)
                tile->dragging = false;
        });
    // A drag that never started never calls back: without this the tile would stay locked.
    if (! started)
        dragging = false;
}

void KitEditor::DragTile::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void KitEditor::DragTile::paint (juce::Graphics& g)
{
    // Leaves room for the outline, whose 1.3 px stroke is centred on the edge.
    auto r = getLocalBounds().toFloat().reduced (1.0f);
    r.setSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));

    g.setColour (padColour.withAlpha (isMouseOver() ? 0.16f : 0.08f));
    g.fillRoundedRectangle (r, corner);

    juce::Path outline;
    outline.addRoundedRectangle (r, corner);
    juce::Path dashed;
    const float dashes[] = { 5.0f, 4.0f };
    juce::PathStrokeType (1.3f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (padColour);
    g.fillPath (dashed);

    g.setColour (Palette::text);
    g.setFont (makeFont ("Bold", 13.0f));
    // The two lines meet near the middle: of a height of 74, this one sits at the bottom of the
    // upper 40.7 and the next starts at 42.9.
    g.drawText ("Drag " + padName, juce::Rectangle<float> (r.getX(), r.getY(), r.getWidth(), 0.55f * r.getHeight()),
                juce::Justification::centredBottom, true);
    g.setColour (Palette::textDim);
    g.setFont (makeFont ("Regular", 11.0f));
    g.drawText ("into your DAW as a WAV",
                juce::Rectangle<float> (r.getX(), r.getY() + 0.58f * r.getHeight(), r.getWidth(), 0.42f * r.getHeight()),
                juce::Justification::centredTop, true);
}

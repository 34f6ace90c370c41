/*
 * Builds the editor's child components, lays them out at their 100 % size and turns later resizes
 * into zoom. A press on a pad reaches the processor as a mask bit, and selectPad() passes the
 * choice on to the control pages, the drag tile and the export button. Zoom from the menu or a
 * resize and the host's scale meet in applyScale(), which sets the size limits and the one scale
 * factor. The constructor must create the children before setSize(), because resized() uses them,
 * and record layoutSize right after it.
 */
#include "editor/KitEditor.h"

#include "common/plugin/MasterParameters.h"
#include "common/ParameterScheme.h"
#include "editor/EditorZoom.h"
#include "editor/KitEditorDragTile.h"
#include "editor/KitEditorExport.h"
#include "editor/KitEditorPad.h"
#include "editor/KitEditorWaveView.h"
#include "editor/Palette.h"
#include "editor/ParameterTreeFlush.h"
#include "editor/ToggleListPopup.h"
#include "editor/WindowManagerAtoms.h"

namespace odachron
{

namespace
{
    // The 72 px of a pad plus the 10 px gap below it; resized() and paint() place everything under
    // the grid by it.
    constexpr int padRowHeight = 82;
}

KitEditor::KitEditor (KitProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      kitProcessor (owner),
      presetBar (owner.presetManager)
{
    ensureWindowManagerAtoms(); // before any window of ours exists: ours, a call-out box, a menu
    removeStaleExportTemporaries();
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (presetBar);
    addHeaderButtons();
    addPads();

    waveView = std::make_unique<WaveView>();
    addAndMakeVisible (*waveView);
    auto& state = kitProcessor.valueTreeState;
    // Pages start hidden, in the kit's order: selectPad() shows the one whose index equals the
    // pad's page.
    for (const auto& page : kitProcessor.kit.pages)
        addChildComponent (*pages.emplace_back (std::make_unique<ControlPage> (state, page.rows, page.colour)));
    masterPage = std::make_unique<ControlPage> (state, common::masterGroups(), Palette::violet);
    addAndMakeVisible (*masterPage);

    addExportArea();
    selectPad (0);
    // padRows() counts the pads made above: 8 pads at 4 per row give 2 rows and a height of 2 * 82
    // + 618 = 782. This first call still finds layoutSize at zero, so resized() lays out the
    // children.
    setSize (1100, padRows() * padRowHeight + 618);
    layoutSize = { getWidth(), getHeight() };

    zoomButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    zoomButton.onClick = [this] { showZoomMenu(); };
    addAndMakeVisible (zoomButton);
    // The rectangle in which paint() draws the maker's name; the two must move together. It is set
    // here once, as resized() leaves it alone.
    zoomButton.setBounds (layoutSize.x - 220, 4, 200, 16);

    // A window corner or a host may resize the editor: that changes the zoom, never the layout.
    setResizable (true, false);
    const auto saved = editorZoom::readSavedZoom (editorZoom::settingsFile (kitProcessor.defaultNotesFile()));
    zoomWasSaved = saved.has_value();
    float startZoom = 1.0f;
    if (saved)
        startZoom = *saved;
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        startZoom = editorZoom::largestFittingStep (display->userArea, layoutSize);
    // Not saved: a zoom derived from this screen would otherwise count as the user's own choice
    // next time.
    setZoom (startZoom, false);

    startPacing();
}

void KitEditor::addHeaderButtons()
{
    const auto& noun = kitProcessor.kit.unitNoun;
    outputsButton.setTooltip ("Send " + noun + "s (and the reverb) to their own outputs, for separate DAW mixer tracks");
    outputsButton.onClick = [this] { showOutputsPopup(); };
    addAndMakeVisible (outputsButton);
    notesButton.setTooltip ("Which notes play which sound: Keys mode (one sound in tune across the keyboard) and note learn");
    notesButton.onClick = [this] { showNotesPopup(); };
    addAndMakeVisible (notesButton);
}

void KitEditor::addPads()
{
    // The audio thread takes both masks at its next block: a press strikes the pad, a release
    // stops its roll.
    auto onPress = [this] (int pad)
    {
        // fetch_or keeps the bits of other pads that the audio thread has not yet taken: with pad
        // 0 waiting, a press on pad 3 turns 1 into 9. The shift needs pad indices below 32.
        kitProcessor.padPressMask.fetch_or (1u << pad);
        selectPad (pad);
    };
    auto onRelease = [this] (int pad) { kitProcessor.padReleaseMask.fetch_or (1u << pad); };

    const auto& kit = kitProcessor.kit;
    for (int i = 0; i < (int) kit.pads.size(); ++i)
    {
        auto& pad = *pads.emplace_back (
            std::make_unique<Pad> (i, kit.pads[(size_t) i], kit.unitNoun, kitProcessor.valueTreeState, onPress, onRelease));
        addAndMakeVisible (pad);
        lastHitCounts.push_back (kitProcessor.hitCounters[(size_t) i].load());
    }
}

void KitEditor::addExportArea()
{
    const auto& kit = kitProcessor.kit;
    exportButton.setTooltip ("Save the selected " + kit.unitNoun + " as a WAV file (24-bit, 44.1 kHz, Living off)");
    exportButton.onClick = [this] { exportSelected(); };
    exportKitButton.setTooltip ("Save every " + kit.unitNoun + " as a WAV file into a folder you choose");
    exportKitButton.onClick = [this] { exportKit(); };
    addAndMakeVisible (exportButton);
    addAndMakeVisible (exportKitButton);

    // The tile calls this when a drag begins, so the file holds the pad selected at that moment.
    // The editor owns the tile, which keeps the captured pointer valid.
    dragTile = std::make_unique<DragTile> ([this] { return writeDragFile(); });
    dragTile->setTooltip ("Drag the selected " + kit.unitNoun + " out of here and drop it on your DAW (it's saved to Documents/"
                          + juce::String (JucePlugin_Manufacturer) + "/" + kit.name + "/Exports)");
    addAndMakeVisible (*dragTile);

    statusLabel.setFont (makeFont ("Regular", 11.0f));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLabel);
    // Uses the path alone: exportsFolder() would create the folder just because the window opened.
    setStatus ("Exports: " + exportsFolderPath().getFullPathName(), false);
}

KitEditor::~KitEditor()
{
    pacer.reset(); // first: it calls back into the editor
    setParameterTreeFlushing (kitProcessor.valueTreeState, true);
    // A zoom still waiting for its 500 ms rest is written now; the callback also stops the timer.
    if (zoomSaveTimer.isTimerRunning())
        zoomSaveTimer.timerCallback();
    // The component must let go of the look before that member is destroyed.
    setLookAndFeel (nullptr);
}

// Rounds up, so a part-filled row counts: 10 pads at 4 per row give (10 + 3) / 4 = 3. A padsPerRow
// of zero counts as one column.
int KitEditor::padRows() const
{
    const int cols = juce::jmax (1, kitProcessor.kit.padsPerRow);
    return ((int) pads.size() + cols - 1) / cols;
}

void KitEditor::setStatus (const juce::String& text, bool isError)
{
    statusLabel.setText (text, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, isError ? Palette::warning : Palette::textDim);
}

void KitEditor::resized()
{
    if (layoutSize.x > 0 && (getWidth() != layoutSize.x || getHeight() != layoutSize.y))
    {
        // zoomToSize() sets the size back, which calls resized() again, and that inner call does
        // the layout.
        zoomToSize();
        return;
    }
    const int width = getWidth();
    const int cols = juce::jmax (1, kitProcessor.kit.padsPerRow);
    const int rowsHeight = padRows() * padRowHeight;

    presetBar.setBounds (width / 2 - 230, 14, 460, 28);
    outputsButton.setBounds (width / 2 + 242, 14, 84, 28);
    notesButton.setBounds (width / 2 + 332, 14, 76, 28);

    // Takes off two 20 px margins and cols - 1 gaps of 10 px: at 1100 px and 4 columns (1100 - 40
    // - 30) / 4 = 257, with the remainder left at the right.
    const int padWidth = (width - 10 * cols - 30) / cols;
    for (size_t i = 0; i < pads.size(); ++i)
        pads[i]->setBounds (20 + (int) (i % (size_t) cols) * (padWidth + 10), 56 + (int) (i / (size_t) cols) * padRowHeight,
                            padWidth, 72);

    waveView->setBounds (20, rowsHeight + 58, width - 40, 112);
    for (auto& page : pages)
        page->setBounds (20, rowsHeight + 182, width - 40, 272);
    masterPage->setBounds (20, rowsHeight + 470, 500, 136);
    exportButton.setBounds (560, rowsHeight + 496, 170, 30);
    exportKitButton.setBounds (560, rowsHeight + 534, 170, 30);
    dragTile->setBounds (746, rowsHeight + 492, 220, 76);
    statusLabel.setBounds (556, rowsHeight + 574, width - 576, 20);

    lastParamSignature = -1.0; // the preview's columns follow the new width
}

void KitEditor::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int rowsHeight = padRows() * padRowHeight;
    g.fillAll (Palette::background);

    g.setColour (Palette::text);
    g.setFont (makeFont ("Bold", 22.0f));
    g.drawText (kitProcessor.kit.name, 20, 12, 300, 30, juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (makeFont ("Regular", 11.0f));
    g.drawText (JucePlugin_Manufacturer, width - 220, 4, 200, 16, juce::Justification::centredRight, true);

    g.setColour (Palette::grid);
    g.drawHorizontalLine (rowsHeight + 462, 20.0f, (float) (width - 20));

    g.setColour (Palette::text);
    g.setFont (makeFont ("Bold", 11.5f));
    g.drawText ("EXPORT", 560, rowsHeight + 472, 200, 14, juce::Justification::centredLeft, true);
}

void KitEditor::selectPad (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) pads.size()))
        return; // not a pad of this kit
    selectedPad = index;
    for (auto& pad : pads)
    {
        const bool isSelected = pad->index == index;
        if (pad->selected != isSelected)
        {
            pad->selected = isSelected;
            pad->repaint();
        }
    }
    const auto& info = kitProcessor.kit.pads[(size_t) index];
    for (size_t k = 0; k < pages.size(); ++k)
        pages[k]->setVisible ((int) k == info.page);
    dragTile->padName = info.name;
    dragTile->padColour = info.colour;
    dragTile->repaint();
    exportButton.setButtonText ("Export " + info.name + "...");
    repaint();
}

void KitEditor::showOutputsPopup()
{
    const auto& kit = kitProcessor.kit;
    std::vector<ToggleItem> items;
    for (int i = 0; i < (int) kit.pads.size(); ++i)
        items.push_back ({ kit.pads[(size_t) i].ownOutParamId, kitProcessor.outputName (i) });
    items.push_back ({ common::masterId::reverbOwnOut, "Reverb" });

    const auto explanation = "Anything left off plays through Main. Anything on plays through its own stereo output (named after the "
                             + kit.unitNoun + "), which you send to a mixer track in your DAW. In Ardour: the plugin's outputs appear as its "
                                              "ports; connect each to a track or bus.";
    outputPopups.launch (std::make_unique<ToggleListPopup> (kitProcessor.valueTreeState, "Own output for:", items, explanation),
                         outputsButton);
}

void KitEditor::setZoom (float newZoom, bool remember)
{
    // Has to come before jlimit(), which hands a NaN back unchanged because its comparisons are
    // false.
    if (! std::isfinite (newZoom))
        return;
    zoom = juce::jlimit (editorZoom::smallest, editorZoom::largest, newZoom);
    zoomButton.setTooltip ("Zoom: " + juce::String (juce::roundToInt (zoom * 100.0f)) + " % (click for other sizes)");
    applyScale();
    if (remember)
    {
        zoomWasSaved = true;
        editorZoom::saveZoom (editorZoom::settingsFile (kitProcessor.defaultNotesFile()), zoom);
    }
}

void KitEditor::setScaleFactor (float newScale)
{
    if (! std::isfinite (newScale) || newScale <= 0.0f)
        return; // keeps the last good scale
    hostScale = newScale;
    applyScale();
}

void KitEditor::applyScale()
{
    // The corner and the host size the editor in its own units, which the scale then enlarges.
    if (auto* limits = getConstrainer())
    {
        limits->setFixedAspectRatio ((double) layoutSize.x / (double) layoutSize.y);
        // The limits are in unscaled units, so the current zoom is divided out: at 200 % and a
        // width of 1100 they are 1100 * 0.5 / 2 = 275 and 1100 * 2 / 2 = 1100. Dragging down to
        // 275 then gives 2 * 0.25 = 50 %.
        limits->setSizeLimits (juce::roundToInt ((float) layoutSize.x * editorZoom::smallest / zoom),
                                    juce::roundToInt ((float) layoutSize.y * editorZoom::smallest / zoom),
                                    juce::roundToInt ((float) layoutSize.x * editorZoom::largest / zoom),
                                    juce::roundToInt ((float) layoutSize.y * editorZoom::largest / zoom));
    }
    // Names the base class, since the override would come back to applyScale() without end. A host
    // scale of 1.5 at 75 % zoom gives 1.125.
    juce::AudioProcessorEditor::setScaleFactor (hostScale * zoom);
}

void KitEditor::zoomToSize()
{
    // The size asked for, as a zoom of the layout; the layout itself stays as it is. Within a
    // pixel or two it is rounding, not a wish.
    const float ratio = juce::jmin ((float) getWidth() / (float) layoutSize.x, (float) getHeight() / (float) layoutSize.y);
    const bool rounding = std::abs (getWidth() - layoutSize.x) <= 2 && std::abs (getHeight() - layoutSize.y) <= 2;
    setSize (layoutSize.x, layoutSize.y);
    if (rounding || ! std::isfinite (ratio) || ratio <= 0.0f)
        return;
    // The ratio applies to the zoom in force: at 150 %, a width of 880 out of 1100, with the
    // height in proportion, gives 1.5 * 0.8 = 120 %.
    setZoom (zoom * ratio, false);
    saveZoomSoon();
}

void KitEditor::saveZoomSoon()
{
    // A corner drag resizes many times a second: only its last zoom is written.
    zoomWasSaved = true;
    // Reads zoom when the timer fires, not now, so the last of several resizes is written.
    zoomSaveTimer.onRest = [this] { editorZoom::saveZoom (editorZoom::settingsFile (kitProcessor.defaultNotesFile()), zoom); };
    // Starting a running timer begins the 500 ms anew: resizes at 0 and 300 ms lead to one write
    // at about 800 ms.
    zoomSaveTimer.startTimer (500);
}

void KitEditor::showZoomMenu()
{
    juce::PopupMenu menu;
    for (const float step : editorZoom::steps)
    {
        // The percentage doubles as the item id: 0.75 becomes 75, and the callback divides it
        // back. An id must not be zero, which is the result of a dismissed menu.
        const int percent = juce::roundToInt (step * 100.0f);
        menu.addItem (percent, juce::String (percent) + " %", true, std::abs (step - zoom) < 0.001f);
    }
    // As the preset menu: the menu may outlive the editor and its look and feel.
    juce::SharedResourcePointer<DrumLookAndFeel> menuLook;
    menu.setLookAndFeel (&menuLook.get());
    // The callback may run after the editor is gone, so it checks the SafePointer; its copy of
    // menuLook keeps the shared look alive until then.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&zoomButton),
                        [editor = juce::Component::SafePointer<KitEditor> (this), menuLook] (int result) {
                            if (editor != nullptr && result > 0)
                                editor->setZoom ((float) result / 100.0f, true);
                        });
}

juce::AudioProcessorEditor* createKitEditor (KitProcessor& processor)
{
    return new KitEditor (processor);
}

} // namespace odachron

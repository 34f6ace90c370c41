#include "editor/KitEditor.h"

#include "common/MasterParameters.h"
#include "editor/Fonts.h"
#include "editor/KitEditorDragTile.h"
#include "editor/KitEditorExport.h"
#include "editor/KitEditorPad.h"
#include "editor/KitEditorWaveView.h"
#include "editor/Palette.h"
#include "editor/ToggleListPopup.h"

namespace
{
    constexpr int padRowHeight = 82;
    constexpr double previewRate = 44100.0;
    constexpr double previewMaxSeconds = 10.0;
}

KitEditor::KitEditor (KitProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      kitProcessor (owner),
      presetBar (owner.presetManager)
{
    const auto& kit = kitProcessor.kit;
    auto& state = kitProcessor.valueTreeState;

    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (presetBar);

    outputsButton.setTooltip ("Send " + kit.unitNoun + "s (and the reverb) to their own outputs, for separate DAW mixer tracks");
    outputsButton.onClick = [this] { showOutputsPopup(); };
    addAndMakeVisible (outputsButton);
    notesButton.setTooltip ("Which notes play which sound: Keys mode (one sound in tune across the keyboard) and note learn");
    notesButton.onClick = [this] { showNotesPopup(); };
    addAndMakeVisible (notesButton);

    for (int i = 0; i < (int) kit.pads.size(); ++i)
    {
        auto onPress = [this] (int pad)
        {
            kitProcessor.padPressMask.fetch_or (1u << pad);
            selectPad (pad);
        };
        auto onRelease = [this] (int pad) { kitProcessor.padReleaseMask.fetch_or (1u << pad); };
        auto& pad = *pads.emplace_back (std::make_unique<Pad> (i, kit.pads[(size_t) i], kit.unitNoun, state, onPress, onRelease));
        addAndMakeVisible (pad);
        lastHitCounts.push_back (kitProcessor.hitCounters[(size_t) i].load());
    }

    waveView = std::make_unique<WaveView>();
    addAndMakeVisible (*waveView);
    for (const auto& page : kit.pages)
        addChildComponent (*pages.emplace_back (std::make_unique<ControlPage> (state, page.rows, page.colour)));
    masterPage = std::make_unique<ControlPage> (state, common::masterGroups(), Palette::violet);
    addAndMakeVisible (*masterPage);

    exportButton.setTooltip ("Save the selected " + kit.unitNoun + " as a WAV file (24-bit, 44.1 kHz, Living off)");
    exportButton.onClick = [this] { exportSelected(); };
    exportKitButton.setTooltip ("Save every " + kit.unitNoun + " as a WAV file into a folder you choose");
    exportKitButton.onClick = [this] { exportKit(); };
    addAndMakeVisible (exportButton);
    addAndMakeVisible (exportKitButton);

    dragTile = std::make_unique<DragTile> ([this] { return writeDragFile(); });
    dragTile->setTooltip ("Drag the selected " + kit.unitNoun + " out of here and drop it on your DAW (it's saved to Documents/Corvalen/"
                          + kit.name + "/Exports)");
    addAndMakeVisible (*dragTile);

    statusLabel.setFont (makeFont ("Regular", 11.0f));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLabel);
    setStatus ("Exports: " + exportsFolder().getFullPathName(), false);

    selectPad (0);
    setSize (1100, padRows() * padRowHeight + 618);
    startTimer (1000 / 30);
}

KitEditor::~KitEditor()
{
    setLookAndFeel (nullptr);
}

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
    const int width = getWidth();
    const int cols = juce::jmax (1, kitProcessor.kit.padsPerRow);
    const int rowsHeight = padRows() * padRowHeight;

    presetBar.setBounds (width / 2 - 230, 14, 460, 28);
    outputsButton.setBounds (width / 2 + 242, 14, 84, 28);
    notesButton.setBounds (width / 2 + 332, 14, 76, 28);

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
    g.drawText ("Corvalen", width - 220, 4, 200, 16, juce::Justification::centredRight, true);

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

void KitEditor::timerCallback()
{
    presetBar.refresh();
    refreshOutputsAndHits();
    refreshNoteLines();
    refreshPreview();
}

void KitEditor::refreshOutputsAndHits()
{
    bool anyOwnOutput = kitProcessor.isOwnOutputOn ((int) pads.size()); // the reverb
    for (size_t i = 0; i < pads.size(); ++i)
    {
        auto& pad = *pads[i];
        const bool ownOut = kitProcessor.isOwnOutputOn ((int) i);
        const bool busLive = kitProcessor.isOutputBusActive ((int) i);
        if (ownOut != pad.ownOut || busLive != pad.busLive)
        {
            pad.ownOut = ownOut;
            pad.busLive = busLive;
            pad.repaint();
        }

        const int hits = kitProcessor.hitCounters[i].load();
        if (hits != lastHitCounts[i])
        {
            lastHitCounts[i] = hits;
            pad.flash = 1.0f;
            pad.repaint();
        }
        else if (pad.flash > 0.0f)
        {
            pad.flash = juce::jmax (0.0f, pad.flash - 0.1f);
            pad.repaint();
        }
        anyOwnOutput = anyOwnOutput || ownOut;
    }
    outputsButton.setToggleState (anyOwnOutput, juce::dontSendNotification);
}

void KitEditor::refreshNoteLines()
{
    const int version = kitProcessor.noteMapVersion.load();
    const int learn = kitProcessor.learnPad.load();
    if (version != lastNoteMapVersion || learn != lastLearnPad)
    {
        lastNoteMapVersion = version;
        lastLearnPad = learn;
        for (auto& pad : pads)
        {
            const auto notes = kitProcessor.notesForPad (pad->index);
            const auto summary = notes.isEmpty() ? juce::String ("No MIDI notes play it (see Notes...)")
                                                 : "MIDI notes: " + noteListText (notes, 24);
            const auto line = padNoteLine (pad->index);
            const bool learning = pad->index == learn;
            if (line != pad->noteLine || learning != pad->learning)
            {
                pad->noteLine = line;
                pad->learning = learning;
                pad->repaint();
            }
            pad->setTooltip ("Click to play and edit. " + summary);
        }
    }
    notesButton.setToggleState (kitProcessor.keysPad.load() >= 0, juce::dontSendNotification);
}

double KitEditor::parameterSignature() const
{
    double signature = 0.0;
    const auto& parameters = kitProcessor.getParameters();
    for (int k = 1; k <= parameters.size(); ++k)
        signature += (1.0 + 0.618 * k) * (double) parameters.getUnchecked (k - 1)->getValue();
    return signature;
}

void KitEditor::refreshPreview()
{
    const double signature = parameterSignature();
    if (pads.empty() || (signature == lastParamSignature && selectedPad == lastRenderedPad))
        return;
    lastParamSignature = signature;
    lastRenderedPad = selectedPad;

    const auto withTail = kitProcessor.renderHit (selectedPad, true, previewRate, previewMaxSeconds);
    const auto dry = kitProcessor.renderHit (selectedPad, false, previewRate, previewMaxSeconds);
    const auto& info = kitProcessor.kit.pads[(size_t) selectedPad];
    waveView->setRendering (withTail, dry.getNumSamples(), info.name, info.colour);
    ++previewCount;
}

void KitEditor::showOutputsPopup()
{
    const auto& kit = kitProcessor.kit;
    std::vector<ToggleItem> items;
    for (int i = 0; i < (int) kit.pads.size(); ++i)
        items.push_back ({ kit.pads[(size_t) i].ownOutParamId, kitProcessor.outputName (i) });
    items.push_back ({ "reverbOwnOut", "Reverb" });

    const auto explanation = "Anything left off plays through Main. Anything on plays through its own stereo output (named after the "
                             + kit.unitNoun + "), which you send to a mixer track in your DAW. In FL Studio: the plugin's cog "
                                              "(wrapper settings) > Processing > choose a mixer track for each output.";
    juce::CallOutBox::launchAsynchronously (
        std::make_unique<ToggleListPopup> (kitProcessor.valueTreeState, "Own output for:", items, explanation),
        outputsButton.getScreenBounds(), nullptr);
}

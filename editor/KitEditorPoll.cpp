// The editor's 30 Hz poll of the processor: preset name, own outputs, hits, note lines and the
// preview of the selected pad; and when it runs at all.
#include "editor/KitEditor.h"

#include "editor/KitEditorPad.h"
#include "editor/KitEditorWaveView.h"
#include "editor/ParameterTreeFlush.h"

namespace odachron
{

namespace
{
    constexpr double previewRate = 44100.0;
    constexpr double previewMaxSeconds = 10.0;
    constexpr int tooltipDelayMs = 600;
}

// Creates the pacer, which updateTooltips() and setPollsByItself() use without a null check, so
// this has to run before either of them.
void KitEditor::startPacing()
{
    WindowPacer::Callbacks callbacks;
    callbacks.work = [this] { poll(); };
    callbacks.workingChanged = [this] (bool) { updateTooltips(); };
    callbacks.presenceChanged = [this] (bool) { updateTooltips(); };
    pacer = std::make_unique<WindowPacer> (*this, std::move (callbacks));
    setParameterTreeFlushing (kitProcessor.valueTreeState, false); // until the editor closes
}

void KitEditor::setPollsByItself (bool shouldPoll)
{
    pacer->setEnabled (shouldPoll);
}

// The tooltip window exists only while the pacer is working and someone is present. Repeated calls
// keep an existing window.
void KitEditor::updateTooltips()
{
    if (pacer->isWorking() && pacer->isSomeonePresent())
    {
        if (tooltipWindow == nullptr)
            tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
    }
    else
    {
        tooltipWindow.reset();
    }
}

void KitEditor::poll()
{
    ++pollCount;
    presetBar.refresh();
    refreshOutputsAndHits();
    refreshNoteLines();
    refreshPreview();
}

void KitEditor::refreshOutputsAndHits()
{
    // The reverb's output comes right after those of the pads: with 12 pads they are 0 to 11 and
    // the reverb is 12.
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
        // Tests for a difference, not for an increase, so several hits between two polls give one
        // flash and a counter that starts again is still noticed.
        if (hits != lastHitCounts[i])
        {
            lastHitCounts[i] = hits;
            pad.flash = 1.0f;
            pad.repaint();
        }
        else if (pad.flash > 0.0f)
        {
            // Ten steps of 0.1 at 30 polls a second fade a flash in about a third of a second. The
            // lower limit stops rounding from taking it below zero, and at zero the repaints end.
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
    // Building the note texts for each pad is skipped until the map or the learning pad changes.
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
            // Set even when the painted line is unchanged, because the tooltip is built from a
            // separate list that may have changed.
            pad->setTooltip ("Click to play and edit. " + summary);
        }
    }
    notesButton.setToggleState (kitProcessor.keysPad.load() >= 0, juce::dontSendNotification);
}

// Folds the parameter values into one number that refreshPreview() can compare. The weights grow
// with the position (1.618, 2.236, ...), so 0.5 on the first parameter adds 0.809 and on the
// second 1.118; a plain sum would miss two parameters swapping values.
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
    // The signature reads each parameter, so it is worked out again only after something has
    // moved.
    if (parameterMoves.anyMovedSinceLastLook())
        paramSignature = parameterSignature();
    // Rendering is the costly step and is left out when sound and pad are those of the last
    // preview. A parameter that moved and came back gives the same signature and no render. An
    // empty kit has no selected pad to index.
    if (pads.empty() || (paramSignature == lastParamSignature && selectedPad == lastRenderedPad))
        return;
    lastParamSignature = paramSignature;
    lastRenderedPad = selectedPad;

    // Both renders in one, into the buffer of the last preview: the hit with its tail, and
    // without, as two renderHit calls would give them.
    kitProcessor.renderHitPreview (selectedPad, previewRate, previewMaxSeconds, WaveView::shownPerDry, preview);
    const auto& info = kitProcessor.kit.pads[(size_t) selectedPad];
    waveView->setPreview (preview, info.name, info.colour);
    ++previewCount;
}

} // namespace odachron

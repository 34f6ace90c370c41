#pragma once

#include "editor/ControlPage.h"
#include "editor/DrumLookAndFeel.h"
#include "editor/ParameterMoves.h"
#include "editor/WindowPacer.h"
#include "plugin/KitProcessor.h"
#include "presets/editor/PresetBar.h"

#include <functional>
#include <memory>
#include <vector>

namespace odachron
{

/** The plug-in window: preset bar, pad grid, waveform preview of the selected pad, the selected
    pad's control page, the master page and the export area. Polls the processor 30 times a
    second while it is on the screen, in step with its window's painting (see WindowPacer); while
    it is not (not yet in a window, hidden, minimised) it does no work, and catches up in one
    tick when it shows again. While it is open the parameter tree's flush timer rests (see
    ParameterTreeFlush). Tooltips only while someone works in the window (JUCE's tooltip window polls
    the mouse). Message thread only. */
class KitEditor : public juce::AudioProcessorEditor
{
public:
    class Pad;        // KitEditorPad.h
    class WaveView;   // KitEditorWaveView.h
    class DragTile;   // KitEditorDragTile.h
    class NotesPopup; // KitEditorNotesPopup.h

    explicit KitEditor (KitProcessor& processor);
    ~KitEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** One tick of the poll: preset name, own outputs and hits, note lines, preview. */
    void poll();

    /** False lets a test drive poll() alone: the editor then never polls by itself. */
    void setPollsByItself (bool shouldPoll);
    /** True while the 30 Hz poll runs. */
    bool isPolling() const noexcept { return pacer != nullptr && pacer->isWorking(); }

    /** The zoom, 1 at 100 %. The layout keeps its size at 100 % (getWidth(), getHeight()) and is
        drawn, and takes the mouse, through one scale: the zoom times the host's scale. */
    float getZoom() const noexcept { return zoom; }
    /** Zooms to newZoom, kept within 50–200 % (a value that is not a number changes nothing);
        remember also saves it in the user's settings file. */
    void setZoom (float newZoom, bool remember);
    /** True when the zoom came from the user's settings file rather than the screen's size. */
    bool hasSavedZoom() const noexcept { return zoomWasSaved; }
    /** The host's content scale (VST3, LV2 ui:scaleFactor), which multiplies the zoom. Zero, a
        negative value or a non-number keeps the last good one. */
    void setScaleFactor (float newScale) override;
    float getHostScale() const noexcept { return hostScale; }
    /** The menu of zoom steps, on the maker's name in the top-right corner. */
    void showZoomMenu();
    juce::Component& getZoomButton() { return zoomButton; }

    void selectPad (int index);
    void setStatus (const juce::String& text, bool isError);
    juce::String padNoteLine (int pad) const;

    // Export area (KitEditorExport.cpp)
    void exportSelected();
    void exportKit();
    /** The system's file dialogs for exports; JUCE's own when false (tests drive those). */
    bool useNativeFileDialogs = true;

    // Read access for tests and tools
    int getSelectedPad() const noexcept { return selectedPad; }
    int getNumPads() const noexcept { return (int) pads.size(); }
    Pad& getPad (int index) { return *pads[(size_t) index]; }
    WaveView& getWaveView() { return *waveView; }
    int getNumPages() const noexcept { return (int) pages.size(); }
    ControlPage& getPage (int index) { return *pages[(size_t) index]; }
    ControlPage& getMasterPage() { return *masterPage; }
    PresetBar& getPresetBar() { return presetBar; }
    juce::TextButton& getOutputsButton() { return outputsButton; }
    juce::TextButton& getNotesButton() { return notesButton; }
    juce::TextButton& getExportButton() { return exportButton; }
    juce::TextButton& getExportKitButton() { return exportKitButton; }
    DragTile& getDragTile() { return *dragTile; }
    juce::Label& getStatusLabel() { return statusLabel; }
    /** How many previews (pairs of renderings) the timer has made so far. */
    int getPreviewCount() const noexcept { return previewCount; }
    /** How many ticks of the poll have run so far. */
    int getPollCount() const noexcept { return pollCount; }

private:
    void addHeaderButtons();
    void addPads();
    void addExportArea();
    void showOutputsPopup();
    void showNotesPopup();        // KitEditorNotesPopup.cpp
    juce::File writeDragFile();   // the drag tile's file provider, KitEditorExport.cpp

    void startPacing();
    void updateTooltips();

    void applyScale();
    void zoomToSize();
    void saveZoomSoon();

    /** A clickable area over the maker's name, which the editor paints itself. */
    struct ZoomButton : juce::Component, juce::SettableTooltipClient
    {
        std::function<void()> onClick;
        void mouseDown (const juce::MouseEvent&) override { if (onClick) onClick(); }
    };

    void refreshOutputsAndHits();
    void refreshNoteLines();
    void refreshPreview();
    double parameterSignature() const;
    int padRows() const;

    KitProcessor& kitProcessor;
    DrumLookAndFeel lookAndFeel;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow; // only while someone works here: it polls the mouse
    PresetBar presetBar;
    juce::TextButton outputsButton { "Outputs..." };
    juce::TextButton notesButton { "Notes..." };
    std::vector<std::unique_ptr<Pad>> pads;
    std::unique_ptr<WaveView> waveView;
    std::vector<std::unique_ptr<ControlPage>> pages;
    std::unique_ptr<ControlPage> masterPage;
    juce::TextButton exportButton { "Export..." };
    juce::TextButton exportKitButton { "Export Kit..." };
    std::unique_ptr<DragTile> dragTile;
    juce::Label statusLabel;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int selectedPad = 0;
    std::vector<int> lastHitCounts;
    ParameterMoves parameterMoves { kitProcessor.getParameters() };
    double paramSignature = -1.0; // worked out again only when a parameter moved
    double lastParamSignature = -1.0;
    int lastNoteMapVersion = -1;
    int lastLearnPad = -2; // the processor's "no learn target" is -1, so the first tick refreshes
    int lastRenderedPad = -1;
    int previewCount = 0;
    int pollCount = 0;
    HitPreview preview; // the last preview, whose buffer the next one renders into
    OpenToggleLists outputPopups;
    std::unique_ptr<WindowPacer> pacer;
    ZoomButton zoomButton;
    juce::Point<int> layoutSize; // the size at 100 %, once constructed
    float zoom = 1.0f;
    float hostScale = 1.0f;
    bool zoomWasSaved = false;

    /** Fires once a run of resizes has rested; the editor writes the zoom then, or when it closes first. */
    struct RestTimer : juce::Timer
    {
        std::function<void()> onRest;
        void timerCallback() override { stopTimer(); onRest(); }
    };
    RestTimer zoomSaveTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitEditor)
};

/** "C1   ·   FL C3": the note's name with middle C as C3, then as C5. */
juce::String noteName (int note);

/** "(no notes)", or the first limit note names joined by ", " and " and N more" for the rest. */
juce::String noteListText (const juce::Array<int>& notes, int limit);

} // namespace odachron

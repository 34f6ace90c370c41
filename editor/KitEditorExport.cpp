/*
 * Writes hits as WAV files for the export buttons and the drag tile. Both buttons open an
 * asynchronous file dialog whose callback does the rendering and reports in the status line, while
 * writeDragFile() renders at once into the exports folder. All three end in exportHit(), which
 * renders a pad through the processor and writes the result.
 */
#include "editor/KitEditorExport.h"

#include "editor/KitEditor.h"
#include "common/files/HomeFolder.h"
#include "common/files/StaleTemporaryFiles.h"
#include "common/files/WavFile.h"

juce::File exportsFolderPath()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (JucePlugin_Manufacturer)
        .getChildFile (kitDefinition().name)
        .getChildFile ("Exports");
}

// Reports no error itself: a folder that could not be made shows up as a failed write.
juce::File exportsFolder()
{
    auto folder = exportsFolderPath();
    common::createFolderInHome (folder);
    return folder;
}

void removeStaleExportTemporaries()
{
    if (const auto folder = exportsFolderPath(); folder.isDirectory())
        staleTemporaryFiles::removeIn (folder);
}

// A name without a slash is kept whole, and characters not allowed in file names are dropped:
// "Rock/Tight" and "Hat/Open" give "Tight - HatOpen.wav".
juce::String exportFileName (const juce::String& presetName, const juce::String& padName)
{
    const auto lastPart = presetName.fromLastOccurrenceOf ("/", false, false);
    return juce::File::createLegalFileName (lastPart + " - " + padName + ".wav");
}

bool writeWavFile (const juce::AudioBuffer<float>& buffer, const juce::File& file, double sampleRate)
{
    return writeWav (file, buffer, sampleRate, WavFormat::pcm24).isEmpty();
}

// Rendering and file must use the same sample rate, or the hit would play back at the wrong pitch
// and length.
bool exportHit (KitProcessor& processor, int pad, const juce::File& file)
{
    const auto hit = processor.renderHit (pad, true, hitExport::sampleRate, hitExport::maxSeconds);
    return writeWavFile (hit, file, hitExport::sampleRate);
}

// Carries on after a failed pad; exportKit() compares the count with numPads() to report a partial
// export.
int exportKitInto (KitProcessor& processor, const juce::File& folder)
{
    const auto presetName = processor.presetManager.currentName();
    int written = 0;
    for (int pad = 0; pad < processor.numPads(); ++pad)
        if (exportHit (processor, pad, folder.getChildFile (exportFileName (presetName, processor.kit.pads[(size_t) pad].name))))
            ++written;
    return written;
}

namespace
{
    /** Puts the file dialog that was just opened at its full size over the editor, inside the
        screen: JUCE centres it on the active window's monitor area, which a host under a window
        manager has been seen to report empty, and the first dialog then came up at its minimum
        size in the screen's corner. */
    void placeFileDialogOver (juce::Component& editor)
    {
        // Null with a native dialog, which is no JUCE component and keeps its own place.
        auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        if (dialog == nullptr)
            return;
        const auto around = editor.getScreenBounds();
        auto area = juce::Rectangle<int>();
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (around))
            area = display->userArea;
        auto bounds = juce::Rectangle<int> (600, 500).withCentre (around.getCentre());
        // An empty or smaller area would shrink the dialog, so it is then only centred. Otherwise
        // it is moved inside: centred on (300, 200) its top would be at -50, and a screen starting
        // at 0 brings it to 0.
        if (area.getWidth() >= bounds.getWidth() && area.getHeight() >= bounds.getHeight())
            bounds = bounds.constrainedWithin (area);
        dialog->setBounds (bounds);
    }
}

void KitEditor::exportSelected()
{
    const int pad = selectedPad; // travels with the request: a later selection does not change it
    const auto& padName = kitProcessor.kit.pads[(size_t) pad].name;
    // Held as a member because the chooser must outlive this call for its callback to run. It also
    // goes when the editor does, so the callback can use this.
    fileChooser = std::make_unique<juce::FileChooser> (
        "Export " + padName + " as WAV",
        exportsFolder().getChildFile (exportFileName (kitProcessor.presetManager.currentName(), padName)), "*.wav",
        useNativeFileDialogs, false);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this, pad] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();
                                  // An empty file means the dialog was cancelled.
                                  if (chosen == juce::File())
                                      return;
                                  // Replaces another extension too: "Kick.aif" becomes "Kick.wav".
                                  const auto file = chosen.withFileExtension ("wav");
                                  if (exportHit (kitProcessor, pad, file))
                                      setStatus ("Saved " + file.getFullPathName(), false);
                                  else
                                      setStatus ("Couldn't write " + file.getFullPathName(), true);
                              });
    // Must follow launchAsync(), as the dialog does not exist before it.
    placeFileDialogOver (*this);
}

void KitEditor::exportKit()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Choose a folder for the kit", exportsFolder(), juce::String(),
                                                       useNativeFileDialogs);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  const auto folder = chooser.getResult();
                                  // Also covers a cancelled dialog, whose empty result is no
                                  // directory.
                                  if (! folder.isDirectory())
                                      return;
                                  const int count = kitProcessor.numPads();
                                  const int written = exportKitInto (kitProcessor, folder);
                                  if (written == count)
                                      setStatus ("Saved the kit (" + juce::String (count) + " WAVs) to " + folder.getFullPathName(), false);
                                  else
                                      setStatus ("Only " + juce::String (written) + " of " + juce::String (count)
                                                     + " WAVs could be written to " + folder.getFullPathName(),
                                                 true);
                              });
    placeFileDialogOver (*this);
}

// Runs inside the tile's mouseDrag(), so the file is complete before the drag starts; the empty
// file returned on failure keeps it from starting.
juce::File KitEditor::writeDragFile()
{
    const auto file = exportsFolder().getChildFile (
        exportFileName (kitProcessor.presetManager.currentName(), kitProcessor.kit.pads[(size_t) selectedPad].name));
    if (exportHit (kitProcessor, selectedPad, file))
    {
        setStatus ("Dragged " + file.getFullPathName(), false);
        return file;
    }
    setStatus ("Couldn't write " + file.getFullPathName(), true);
    return {};
}

#include "editor/KitEditorExport.h"

#include "editor/KitEditor.h"

juce::File exportsFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                      .getChildFile ("Corvalen")
                      .getChildFile (kitDefinition().name)
                      .getChildFile ("Exports");
    folder.createDirectory();
    return folder;
}

juce::String exportFileName (const juce::String&, const juce::String&) { return {}; }
bool writeWavFile (const juce::AudioBuffer<float>&, const juce::File&, double) { return false; }

void KitEditor::exportSelected() {}
void KitEditor::exportKit() {}
juce::File KitEditor::writeDragFile() { return {}; }

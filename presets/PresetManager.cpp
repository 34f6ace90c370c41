#include "presets/PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& s,
                              const juce::String& product, const juce::String& ext)
    : processor (p), state (s), productName (product), extension (ext)
{
}

juce::File PresetManager::presetsFolder() const
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile ("Corvalen")
                      .getChildFile (productName)
                      .getChildFile ("Presets");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

void PresetManager::savePreset (const juce::String&) {}
bool PresetManager::loadPreset (const juce::String&) { return false; }
bool PresetManager::deletePreset (const juce::String&) { return false; }
juce::StringArray PresetManager::listPresets() const { return {}; }
juce::StringArray PresetManager::listFolders() const { return {}; }
void PresetManager::loadNext() {}
void PresetManager::loadPrevious() {}
void PresetManager::loadInit() {}
void PresetManager::installFactoryPresets (const std::vector<FactoryPreset>&, int) {}

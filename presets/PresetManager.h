#pragma once

#include "kit/KitTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** Presets on disk: one XML file per preset below the user's presets folder. */
class PresetManager
{
public:
    PresetManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                   const juce::String& productName, const juce::String& extension);

    /** The presets folder, created when missing (unless writesFiles is off). */
    juce::File presetsFolder() const;

    /** Writes the current parameters under name and makes it the current preset; false, with
        nothing changed, when the name is refused or the file could not be written whole. */
    bool savePreset (const juce::String& name);
    bool loadPreset (const juce::String& name);
    /** Loads a preset file from anywhere and makes name the current preset name; a file that is
        not one of our presets changes nothing and gives false. */
    bool loadPresetFile (const juce::File& file, const juce::String& name);
    bool deletePreset (const juce::String& name);
    juce::StringArray listPresets() const;
    juce::StringArray listFolders() const;
    void loadNext();
    void loadPrevious();
    void loadInit();
    void installFactoryPresets (const std::vector<FactoryPreset>& presets, int version);

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    juce::String productName;
    juce::String extension;
    juce::String currentName { "Init" };

    /** Off, nothing is written into the user's folders: the presets folder is not created, and
        the factory presets that installFactoryPresets would write are kept in memory instead,
        listed and loaded as if they were on disk. For programs that only look. */
    bool writesFiles = true;

private:
    std::map<juce::String, juce::String> unwrittenFactoryPresets; // name -> the XML text
    bool loadPresetXml (const juce::XmlElement* xml, const juce::String& name);
};

#pragma once

#include "kit/KitTypes.h"
#include "presets/CurrentPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace odachron
{

/** Presets on disk: one XML file per preset below the user's presets folder. */
class PresetManager
{
public:
    PresetManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                   const juce::String& productName, const juce::String& extension);

    /** The presets folder, created when missing. */
    juce::File presetsFolder() const;

    /** Writes the current parameters under name and makes it the current preset; false, with
        nothing changed, when the name is refused or the file could not be written whole. */
    bool savePreset (const juce::String& name);
    bool loadPreset (const juce::String& name);
    /** Loads a preset file from anywhere and makes name the current preset name; a file that is
        not one of our presets changes nothing and gives false. */
    bool loadPresetFile (const juce::File& file, const juce::String& name);
    bool deletePreset (const juce::String& name);
    /** Deletes the current preset's file. Its sound stays loaded, under its name, marked as not
        on disk. False, with nothing changed, when no file was deleted. */
    bool deleteCurrentPreset();
    /** True when a file of that name exists. */
    bool presetExists (const juce::String& name) const;
    /** Every preset name, with what the listing had to leave out. */
    struct Listing
    {
        juce::StringArray names;
        /** True when the folders held more than a listing looks through (see walkLimits). */
        bool cut = false;
        /** Preset files and folders left out because their names are not UTF-8. */
        int unreadableNames = 0;

        /** What the listing left out, one line each in parentheses; empty when nothing. */
        juce::StringArray notes() const;
    };
    /** The factory presets first, every one of them whether or not its file is there, then the
        user's; each part sorted ignoring case. */
    Listing listing() const;
    juce::StringArray listPresets() const { return listing().names; }
    juce::StringArray listFolders() const;
    void loadNext();
    void loadPrevious();
    void loadInit();
    /** At start: removes the temporaries that interrupted saves left in the preset folders,
        writes the factory presets that are missing or older than version, and keeps them: a
        factory preset loads from this built-in data when its file is missing or unreadable
        (a read-only or full disk), so it can always be listed and loaded. */
    void installFactoryPresets (const std::vector<FactoryPreset>& presets, int version);

    /** The current preset's name ("Init" when nothing is loaded) and whether it is on disk. Any
        thread but the audio thread. */
    CurrentPreset::Value currentPreset() const { return current.get(); }
    juce::String currentName() const { return current.get().name; }
    /** Names what is loaded (a restored plug-in state's name), as a preset on disk. */
    void setCurrentName (const juce::String& name) { current.set ({ name, true }); }

    /** Held while the parameter state and the current name change, or are read, together: preset
        loads and saves, Init, and the plug-in's state. A host that saves or restores the state
        on another thread then never pairs one preset's name with another's values. Never taken
        on the audio thread. */
    std::recursive_mutex stateHandOver;

    /** The name of the folder the factory presets are written to. */
    static constexpr const char* factoryFolderName = "Factory";

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    /** The parameter tree's type, read once: reading the tree's state while another thread
        replaces it would race. */
    const juce::Identifier stateType;
    juce::String productName;
    juce::String extension;

    /** Off, nothing is written into the user's folders: the presets folder is not created and
        the factory presets are not written (they still list and load, from the built-in data).
        For programs that only look. */
    bool writesFiles = true;

private:
    /** The state a factory preset's file holds: every parameter at its default, then the
        preset's values, and its version. */
    juce::ValueTree factoryPresetState (const FactoryPreset& preset) const;
    const FactoryPreset* builtInPreset (const juce::String& name) const;
    void applyState (const juce::ValueTree& document, const juce::String& name);

    CurrentPreset current;
    std::vector<FactoryPreset> factoryPresets;
    int factoryVersion = 0;
};

} // namespace odachron

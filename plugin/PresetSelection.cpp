#include "plugin/PresetSelection.h"

#include "common/FiniteParamValues.h"

namespace
{
    juce::String loadPresetFile (KitProcessor& processor, const juce::File& file)
    {
        auto& state = processor.valueTreeState;
        const auto xml = juce::parseXML (file);
        if (xml == nullptr || ! xml->hasTagName (state.state.getType().toString()))
            return "not a preset file: " + file.getFullPathName();
        auto tree = juce::ValueTree::fromXml (*xml);
        common::dropNonFiniteParamValues (tree);
        state.replaceState (tree);
        processor.presetManager.currentName = file.getFileNameWithoutExtension();
        return {};
    }
}

juce::String selectPreset (KitProcessor& processor, const juce::String& nameOrPath)
{
    // Only listed names reach the preset manager, so a name can never point outside its folder.
    if (processor.presetManager.listPresets().contains (nameOrPath))
        return processor.presetManager.loadPreset (nameOrPath) ? juce::String()
                                                               : "cannot load preset '" + nameOrPath + "'";

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrPath);
    if (nameOrPath.isNotEmpty() && file.existsAsFile())
        return loadPresetFile (processor, file);

    return "unknown preset '" + nameOrPath + "'";
}

#include "plugin/PresetSelection.h"

namespace odachron
{

juce::String selectPreset (KitProcessor& processor, const juce::String& nameOrPath)
{
    auto& presets = processor.presetManager;
    // Only listed names reach the preset manager, so a name can never point outside its folder.
    if (presets.listPresets().contains (nameOrPath))
        return presets.loadPreset (nameOrPath) ? juce::String() : "cannot load preset '" + nameOrPath + "'";

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrPath);
    if (nameOrPath.isNotEmpty() && file.existsAsFile())
        return presets.loadPresetFile (file, file.getFileNameWithoutExtension())
                   ? juce::String()
                   : "not a preset file: " + file.getFullPathName();

    return "unknown preset '" + nameOrPath + "'";
}

} // namespace odachron

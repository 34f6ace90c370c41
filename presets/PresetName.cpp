/*
 * Checks the name's text first and then the resulting path; whole parts are compared, so "a..b"
 * passes while "a/../b" gives an empty juce::File.
 */
#include "presets/PresetName.h"

juce::File presetFileFor (const juce::File& presetsFolder, const juce::String& name, const juce::String& extension)
{
    if (name.isEmpty() || name.endsWithChar ('/') || juce::File::isAbsolutePath (name))
        return {};
    if (juce::StringArray::fromTokens (name, "/", "").contains (".."))
        return {};

    const auto file = presetsFolder.getChildFile (name + extension);
    return file.isAChildOf (presetsFolder) ? file : juce::File();
}

#pragma once

#include <juce_core/juce_core.h>

/** The file a preset name stands for below the presets folder, or an empty juce::File when the
    name is empty, has an empty file part ("User/"), is absolute ("/", "~") or has a ".." part:
    such names would reach outside it or name no file. */
juce::File presetFileFor (const juce::File& presetsFolder, const juce::String& name, const juce::String& extension);

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Documents/Corvalen/<plug-in name>/Exports, after asking for it to be created. */
juce::File exportsFolder();

/** "<last part of presetName> - <padName>.wav", made legal as a file name. */
juce::String exportFileName (const juce::String& presetName, const juce::String& padName);

/** Writes buffer as a 24-bit WAV file; true when every sample was written. */
bool writeWavFile (const juce::AudioBuffer<float>& buffer, const juce::File& file, double sampleRate);

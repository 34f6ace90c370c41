#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

enum class WavFormat
{
    pcm24,
    float32
};

/** The format called "pcm24" or "float32"; nullopt for any other name. */
std::optional<WavFormat> wavFormatNamed (const juce::String& name);

/** Writes every channel of buffer to file as WAV. The data goes to a temporary file beside the
    target, which replaces the target only when everything was written, so a failure never
    leaves a partial file. Returns an error message, empty on success. */
juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format = WavFormat::pcm24);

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

/** True when no sample of any channel is NaN or infinite. */
bool allSamplesFinite (const juce::AudioBuffer<float>& buffer);

/** Writes every channel of buffer to file as WAV, subnormal samples as 0. The data goes to a
    temporary file beside the target, which replaces the target only when everything was
    written, so a failure never leaves a partial file. A buffer with a sample that is not finite is refused and nothing is
    written. Returns an error message, empty on success. */
juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format = WavFormat::pcm24);

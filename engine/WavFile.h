#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

enum class WavFormat
{
    pcm24,
    float32
};

/** Writes every channel of buffer to file as WAV. The data goes to a temporary file beside the
    target, which replaces the target only when everything was written, so a failure never
    leaves a partial file. Returns an error message, empty on success. */
juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format = WavFormat::pcm24);

/*
 * Checks exported WAV files against the buffers they were made from, and lists a folder so that a
 * test can compare its whole contents. The check goes from the cheapest question to the dearest:
 * can the file be opened, is its format right, do channels and length agree, and then does each
 * sample match. Each step relies on the one before it, and the first failure ends the check with a
 * message that tells what was found. Nothing is shared between calls.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace odachron
{

/** Checks of exported WAV files. */
namespace wavCheck
{
    /** Names of everything in folder, hidden files too, so a leftover temporary file shows. */
    inline juce::StringArray fileNames (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // A directory is read in no fixed order; sorting, with case counting, lets a test compare
        // the names with a fixed list.
        names.sort (false);
        return names;
    }

    /** Whether file is a 24-bit, 44.1 kHz WAV holding buffer sample for sample, to 24-bit resolution. */
    inline ::testing::AssertionResult holds (const juce::File& file, const juce::AudioBuffer<float>& buffer)
    {
        juce::WavAudioFormat format;
        // The reader takes over the stream, and true has the stream deleted as well when the
        // header is not a WAV's.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
        if (reader == nullptr)
            return ::testing::AssertionFailure() << "not a WAV file: " << file.getFullPathName();
        if (reader->bitsPerSample != 24 || reader->sampleRate != 44100.0 || reader->usesFloatingPointData)
            return ::testing::AssertionFailure() << reader->bitsPerSample << " bits at " << reader->sampleRate << " Hz";
        // This must come before the sample loop, which indexes both buffers by the rendered one's
        // channels and length.
        if ((int) reader->numChannels != buffer.getNumChannels() || reader->lengthInSamples != buffer.getNumSamples())
            return ::testing::AssertionFailure() << reader->numChannels << " x " << reader->lengthInSamples
                                                 << " samples in the file, " << buffer.getNumChannels() << " x "
                                                 << buffer.getNumSamples() << " rendered";

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        // One step of a 24-bit sample, 1 / (2^23 - 1), about 1.19e-7. The comparison allows 1.01
        // steps: one for rounding or truncating to an integer, and a little for float arithmetic.
        const float step = 1.0f / 8388607.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (std::abs (audio.getSample (ch, i) - buffer.getSample (ch, i)) > 1.01f * step)
                    return ::testing::AssertionFailure() << "sample " << i << " of channel " << ch << ": "
                                                         << audio.getSample (ch, i) << " in the file, "
                                                         << buffer.getSample (ch, i) << " rendered";
        return ::testing::AssertionSuccess();
    }
}

} // namespace odachron

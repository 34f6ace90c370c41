#pragma once

#include "common/files/WavFile.h"
#include "engine/render/TailTrim.h"

#include <memory>

/** WAV files made from one render as it runs: each takes two channels of every rendered block
    and is written at once, and at the end all of them are cut to one length after the last
    audible frame of any of them and faded, as a render held whole is trimmed. Nothing replaces
    its target until the caller commits the pending files. */
class TrimmedWavFiles
{
public:
    struct Output
    {
        juce::File target;
        int firstChannel = 0;
    };

    TrimmedWavFiles (const std::vector<Output>& outputs, double sampleRate, WavFormat format,
                     bool measurePeak = false);

    /** Creates every temporary file. */
    bool create();

    /** Writes the next block; false when a write fails or a sample is not a finite number. */
    bool add (const juce::AudioBuffer<float>& block);

    /** Cuts every file to the common length, writes the fade over its end and completes it. */
    bool finish();

    std::vector<PendingFile*> pendingFiles();

    juce::int64 length() const noexcept { return trim.length(); }

    /** The largest magnitude in the finished files, when measured. */
    float peak() const { return trim.peak(); }

    /** What went wrong, one line; empty while nothing has. */
    const juce::String& getError() const noexcept { return error; }

private:
    bool failWith (const juce::String& message);

    std::vector<Output> outputs;
    std::vector<std::unique_ptr<WavFileWriter>> writers;
    tailTrim::Streaming trim;
    std::vector<const float*> channelPointers;
    juce::String error;
};

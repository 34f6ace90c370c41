#pragma once

#include "common/files/PendingFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

enum class WavFormat
{
    pcm24,
    float32
};

/** The format called "pcm24" or "float32"; nullopt for any other name. */
std::optional<WavFormat> wavFormatNamed (const juce::String& name);

/** True when no sample of any channel is NaN or infinite. */
bool allSamplesFinite (const juce::AudioBuffer<float>& buffer);

/** A mono or stereo WAV file written as its audio is made, through a PendingFile: frames are
    appended, frames already written may be written over, and finish() cuts the data to its
    final length and completes the header before commit() puts the file in place. Subnormal
    samples are written as 0. The bytes are those JUCE's WavAudioFormat writer gives for the
    same samples (a 104-byte header with a JUNK chunk), except that a file whose RIFF size
    would pass largestRiffSize (4 GB, what RIFF's 32-bit sizes can say) is written as RF64: its
    ds64 chunk takes the JUNK chunk's place, so the data never moves. */
class WavFileWriter
{
public:
    static constexpr juce::uint64 riffSizeLimit = 0xffffffffu;

    WavFileWriter (const juce::File& target, int channels, double sampleRate, WavFormat format,
                   juce::uint64 largestRiffSize = riffSizeLimit);

    bool create();

    /** Appends frames from one pointer per channel. */
    bool append (const float* const* channels, int frames);

    /** Writes frames over those from firstFrame on. */
    bool writeOver (juce::int64 firstFrame, const float* const* channels, int frames);

    /** Keeps the first frames frames, writes the header and writes the file to disk. */
    bool finish (juce::int64 frames);

    bool commit() { return file.commit(); }

    PendingFile& pendingFile() noexcept { return file; }
    juce::int64 framesAppended() const noexcept { return appended; }
    /** "cannot write <file>: <reason>" after a failure, else empty. */
    const juce::String& getError() const noexcept { return problem.isNotEmpty() ? problem : file.getError(); }

    /** Bytes a file of this many frames takes. */
    static juce::int64 fileBytes (juce::int64 frames, int channels, WavFormat format);

private:
    bool flushBuffer();
    void encode (const float* const* channels, int first, int frames, char* out) const;

    PendingFile file;
    int channels;
    double sampleRate;
    WavFormat format;
    juce::uint64 largestRiffSize;
    int frameBytes;
    juce::int64 appended = 0;
    std::vector<char> buffer;
    size_t buffered = 0;
    juce::String problem;
};

/** Writes every channel (one or two) of buffer to file as a WAV through WavFileWriter, so a
    failure never leaves a partial file. A buffer with a sample that is not finite is refused
    and nothing is written. Returns an error message, empty on success. */
juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format = WavFormat::pcm24);

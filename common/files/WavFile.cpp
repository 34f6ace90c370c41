/*
 * Turns float audio into 24-bit or 32-bit float WAV data. Samples are converted and interleaved
 * into a 64 KiB buffer, which goes to the PendingFile when no further frame fits. create() must
 * come first, since it allocates that buffer and reserves the header's place; finish() fills in
 * the header once the frame count is known, and commit() comes last. Writing over earlier frames
 * empties the buffer first. writeWav runs the whole sequence for audio already in memory, after
 * checking the samples and the folder.
 */
#include "common/files/WavFile.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace
{
    // Both layouts that finish() writes add up to this: RIFF is 12 + 60 (JUNK) + 24 (fmt) + 8
    // (data header), RF64 is 12 + 36 (ds64) + 48 (fmt) + 8. Audio offsets count from here, so a
    // change to either layout must keep the sum.
    constexpr int headerBytes = 104;
    constexpr size_t bufferBytes = 1 << 16;

    /** Subnormal samples (below about 1.2e-38, far under any audible level) become 0: they
        are what a fading tail leaves behind, and some players and effects slow down on them. */
    float flushed (float sample) noexcept
    {
        return std::fpclassify (sample) == FP_SUBNORMAL ? 0.0f : sample;
    }

    /** JUCE's float-to-integer conversion for its writers: full scale is INT_MAX, clipped. */
    juce::int32 toInt32 (float sample) noexcept
    {
        // Widened to double because INT_MAX has no exact float value.
        const double x = sample;
        if (x <= -1.0)
            return std::numeric_limits<juce::int32>::min();
        if (x >= 1.0)
            return std::numeric_limits<juce::int32>::max();
        return juce::roundToInt (std::numeric_limits<juce::int32>::max() * x);
    }

    class HeaderBytes
    {
    public:
        void text (const char* fourCharacters) { add (fourCharacters, 4); }
        void u16 (juce::uint16 v) { add (&(v = juce::ByteOrder::swapIfBigEndian (v)), 2); }
        void u32 (juce::uint32 v) { add (&(v = juce::ByteOrder::swapIfBigEndian (v)), 4); }
        void u64 (juce::uint64 v) { add (&(v = juce::ByteOrder::swapIfBigEndian (v)), 8); }
        void zeros (int n) { while (--n >= 0) bytes[used++] = 0; }
        void raw (const void* p, size_t n) { add (p, (int) n); }
        const char* data() const noexcept { return bytes; }
        int size() const noexcept { return used; }

    private:
        // Does not check the room left: what finish() adds must total headerBytes.
        void add (const void* p, int n) { std::memcpy (bytes + used, p, (size_t) n); used += n; }
        char bytes[headerBytes] {};
        int used = 0;
    };

    // WAVE_FORMAT_EXTENSIBLE's sub-format GUIDs after their first field (1 PCM, 3 float).
    const juce::uint8 subFormatTail[12] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
}

std::optional<WavFormat> wavFormatNamed (const juce::String& name)
{
    if (name == "pcm24")
        return WavFormat::pcm24;
    if (name == "float32")
        return WavFormat::float32;
    return std::nullopt;
}

bool allSamplesFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                return false;
    }
    return true;
}

WavFileWriter::WavFileWriter (const juce::File& target, int numChannels, double rate, WavFormat f,
                              juce::uint64 largest)
    : file (target), channels (numChannels), sampleRate (rate), format (f), largestRiffSize (largest),
      frameBytes (numChannels * (f == WavFormat::float32 ? 4 : 3))
{
}

juce::int64 WavFileWriter::fileBytes (juce::int64 frames, int channels, WavFormat format)
{
    // One mono pcm24 frame is 3 bytes of data, and the pad byte for an odd length makes the file
    // 104 + 3 + 1 = 108 bytes.
    const auto data = frames * channels * (format == WavFormat::float32 ? 4 : 3);
    return headerBytes + data + (data & 1);
}

bool WavFileWriter::create()
{
    // The rate test is a negated range so that NaN, which fails both comparisons, is refused too;
    // the upper bound lets finish() cast the rate to int.
    if (channels < 1 || channels > 2 || ! (sampleRate >= 1.0 && sampleRate <= (double) INT_MAX))
    {
        problem = "cannot write " + file.getTarget().getFullPathName() + ": only mono and stereo WAV files at rates of at least 1 Hz";
        return false;
    }
    buffer.resize (bufferBytes);
    // The header is written last, when the length is known; its place is kept free meanwhile.
    const char zeros[headerBytes] {};
    return file.create() && file.write (zeros, sizeof (zeros));
}

void WavFileWriter::encode (const float* const* source, int first, int frames, char* out) const
{
    for (int i = first; i < first + frames; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const float sample = flushed (source[ch][i]);
            if (format == WavFormat::float32)
            {
                juce::uint32 bits;
                std::memcpy (&bits, &sample, 4);
                bits = juce::ByteOrder::swapIfBigEndian (bits);
                std::memcpy (out, &bits, 4);
                out += 4;
            }
            else
            {
                // The shift keeps the top 24 bits: 1.0 becomes 8388607 and -1.0 becomes -8388608.
                juce::ByteOrder::littleEndian24BitToChars (toInt32 (sample) >> 8, out);
                out += 3;
            }
        }
    }
}

bool WavFileWriter::flushBuffer()
{
    const bool written = buffered == 0 || file.write (buffer.data(), buffered);
    buffered = 0;
    return written;
}

bool WavFileWriter::append (const float* const* source, int frames)
{
    // Whole frames only: stereo pcm24 fits 10922 frames of 6 bytes, and the last 4 bytes of the
    // buffer stay unused.
    const int framesPerBuffer = (int) (bufferBytes / (size_t) frameBytes);
    for (int done = 0; done < frames;)
    {
        // Flushes once no further frame fits, so n below is at least 1 and the loop moves on.
        if (buffered + (size_t) frameBytes > bufferBytes && ! flushBuffer())
            return false;
        const int n = juce::jmin (frames - done, framesPerBuffer - (int) (buffered / (size_t) frameBytes));
        encode (source, done, n, buffer.data() + buffered);
        buffered += (size_t) (n * frameBytes);
        done += n;
    }
    appended += frames;
    return true;
}

bool WavFileWriter::writeOver (juce::int64 firstFrame, const float* const* source, int frames)
{
    // The frames to replace may still be in the buffer, so they must reach the file before their
    // place in it is written.
    if (! flushBuffer())
        return false;
    std::vector<char> bytes ((size_t) (frames * frameBytes));
    encode (source, 0, frames, bytes.data());
    // Frame 100 of stereo pcm24 starts at 104 + 100 * 6 = 704.
    return file.writeAt (headerBytes + firstFrame * frameBytes, bytes.data(), bytes.size());
}

bool WavFileWriter::finish (juce::int64 frames)
{
    if (! flushBuffer())
        return false;
    const auto dataBytes = (juce::uint64) (frames * frameBytes);
    // RIFF chunks start at even offsets, so odd data gets one more byte, which riffSize counts and
    // dataBytes does not.
    const auto padding = dataBytes & 1;
    if (! file.truncate (headerBytes + (juce::int64) dataBytes) || (padding != 0 && ! file.write ("", 1)))
        return false;

    const int bits = format == WavFormat::float32 ? 32 : 24;
    // The RIFF size leaves out the 8 bytes of its own id and size field: 12 bytes of data give 96
    // + 12 = 108.
    const auto riffSize = (juce::uint64) headerBytes - 8 + dataBytes + padding;
    const bool rf64 = riffSize > largestRiffSize;

    HeaderBytes header;
    header.text (rf64 ? "RF64" : "RIFF");
    // In RF64, all ones here tells a reader to take the size from ds64.
    header.u32 (rf64 ? 0xffffffffu : (juce::uint32) riffSize);
    header.text ("WAVE");
    if (rf64)
    {
        header.text ("ds64");
        header.u32 (28);
        header.u64 (riffSize);
        header.u64 (dataBytes);
        header.u64 ((juce::uint64) frames);
        header.u32 (0); // no table of other chunk sizes
        header.text ("fmt ");
        header.u32 (40);
        header.u16 (0xfffe); // WAVE_FORMAT_EXTENSIBLE, as JUCE writes RF64
    }
    else
    {
        header.text ("JUNK");
        header.u32 (52);
        header.zeros (52);
        header.text ("fmt ");
        header.u32 (16);
        header.u16 (format == WavFormat::float32 ? 3 : 1);
    }
    header.u16 ((juce::uint16) channels);
    header.u32 ((juce::uint32) (int) sampleRate);
    // Bytes per second, from the rate before it is cut to a whole number: 6 * 48000 = 288000 for
    // stereo pcm24.
    header.u32 ((juce::uint32) (int) ((double) frameBytes * sampleRate));
    header.u16 ((juce::uint16) frameBytes);
    header.u16 ((juce::uint16) bits);
    if (rf64)
    {
        // The length of the extension that follows: 2 + 4 + 4 + 12 bytes.
        header.u16 (22);
        header.u16 ((juce::uint16) bits);
        header.u32 (0); // no speaker positions, as JUCE writes mono and stereo
        header.u32 (format == WavFormat::float32 ? 3 : 1);
        header.raw (subFormatTail, sizeof (subFormatTail));
    }
    header.text ("data");
    header.u32 (rf64 ? 0xffffffffu : (juce::uint32) dataBytes);
    jassert (header.size() == headerBytes);
    return file.writeAt (0, header.data(), (size_t) header.size()) && file.finish();
}

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format)
{
    if (! allSamplesFinite (buffer))
        return "not written: the audio holds samples that are not finite numbers (NaN or infinity): "
               + file.getFullPathName();
    if (! file.getParentDirectory().isDirectory())
        return "folder does not exist: " + file.getParentDirectory().getFullPathName();

    WavFileWriter writer (file, buffer.getNumChannels(), sampleRate, format);
    // The first step to fail ends the chain, so commit() runs only after finish() has succeeded.
    if (! writer.create() || ! writer.append (buffer.getArrayOfReadPointers(), buffer.getNumSamples())
        || ! writer.finish (buffer.getNumSamples()) || ! writer.commit())
        return writer.getError();
    return {};
}

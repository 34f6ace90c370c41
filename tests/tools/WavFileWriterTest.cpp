// The WAV files written as they are rendered: the bytes JUCE's own writer gives, RF64 past
// RIFF's 4 GB (shown here with a lowered limit), and an end that can be cut and written over.
#include "ToolTestSupport.h"

#include "common/files/WavFile.h"

#include <cmath>
#include <limits>

using namespace toolTest;

namespace
{
    /** Random audio with the values a converter gets wrong: full scale, beyond it, ties
        between two 24-bit steps, subnormals and negative zero. */
    juce::AudioBuffer<float> awkwardAudio (int channels, int frames, juce::Random& random)
    {
        // 8388608 is 2^23, the number of 24-bit steps in 1.0, so 0.5, 1.5 and -2.5 divided by it
        // lie exactly halfway between two steps. 0.99999994f is the largest float below 1.
        const float specials[] { 1.0f, -1.0f, 1.5f, -7.0f, 0.99999994f, -0.99999994f, 0.5f / 8388608.0f,
                                 1.5f / 8388608.0f, -2.5f / 8388608.0f, 1.0e-40f, -1.0e-39f, -0.0f,
                                 std::numeric_limits<float>::denorm_min() };
        juce::AudioBuffer<float> audio (channels, frames);
        // About one sample in eight is a special value and the rest are spread evenly from -1.1 to
        // 1.1, so some of those clip too. The generator is passed by reference and runs on, giving
        // new audio at each call, yet the fixed seeds in the tests make a failure repeatable.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                audio.setSample (ch, i, random.nextInt (8) == 0 ? specials[random.nextInt ((int) std::size (specials))]
                                                               : random.nextFloat() * 2.2f - 1.1f);
        return audio;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        return data;
    }
}

TEST (WavFileWriter, WritesTheBytesOfJucesWriter)
{
    const auto folder = scratchFolder();
    juce::Random random (5);
    // Mono pcm24 with 1, 3, 10923 or 70001 frames has an odd number of data bytes (3, 9, 32769,
    // 210003), where RIFF wants a pad byte. No frames at all leaves just the header. 22050.5 has
    // to be turned into the header's whole-number rate as JUCE does it.
    for (const int channels : { 1, 2 })
        for (const bool float32 : { false, true })
            for (const int frames : { 0, 1, 3, 10922, 10923, 70001 })
                for (const double rate : { 44100.0, 48000.0, 8000.0, 384000.0, 22050.5 })
                {
                    SCOPED_TRACE (juce::String (channels) + " channels, " + (float32 ? "float32, " : "pcm24, ")
                                  + juce::String (frames) + " frames at " + juce::String (rate));
                    const auto audio = awkwardAudio (channels, frames, random);
                    const auto file = folder.getChildFile ("out.wav");
                    ASSERT_EQ (writeWav (file, audio, rate, float32 ? WavFormat::float32 : WavFormat::pcm24), "");
                    ASSERT_TRUE (bytesOf (file) == juceWavBytes (audio, rate, float32));
                }
}

TEST (WavFileWriter, AFileTooLargeForRiffIsWrittenAsRf64AndReadsBackInFull)
{
    const auto folder = scratchFolder();
    juce::Random random (6);
    for (const bool float32 : { false, true })
    {
        const int frames = 5000;
        const auto audio = awkwardAudio (2, frames, random);
        const auto format = float32 ? WavFormat::float32 : WavFormat::pcm24;
        const auto riff = folder.getChildFile ("riff.wav"), rf64 = folder.getChildFile ("rf64.wav");
        ASSERT_EQ (writeWav (riff, audio, 48000.0, format), "");

        // The same file with RIFF's limit set just below its size.
        const auto size = (juce::uint64) WavFileWriter::fileBytes (frames, 2, format);
        // The RIFF size field leaves out the first 8 bytes of the file and would hold size - 8, so
        // a limit of size - 9 is one byte too low. With 5000 stereo pcm24 frames, size is 30000 +
        // 104 = 30104.
        WavFileWriter writer (rf64, 2, 48000.0, format, size - 9);
        ASSERT_TRUE (writer.create());
        ASSERT_TRUE (writer.append (audio.getArrayOfReadPointers(), frames));
        ASSERT_TRUE (writer.finish (frames));
        ASSERT_TRUE (writer.commit());

        const auto bytes = bytesOf (rf64);
        ASSERT_EQ ((juce::uint64) bytes.getSize(), size);
        const auto* b = static_cast<const char*> (bytes.getData());
        EXPECT_EQ (juce::String (b, 4), "RF64");
        EXPECT_EQ (juce::String (b + 12, 4), "ds64");
        // The body of the ds64 chunk starts at 20, after its name at 12 and its length at 16. It
        // holds three 64-bit little-endian values 8 bytes apart: RIFF size, data size and frame
        // count.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (b + 20), (juce::int64) size - 8) << "RIFF size";
        EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (b + 28), (juce::int64) size - 104) << "data size";
        EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (b + 36), frames) << "frames";
        EXPECT_EQ (juce::String (b + 96, 4), "data");
        // Both forms keep their samples from byte 104 on, so only the header differs between them.
        EXPECT_EQ (std::memcmp (b + 104, static_cast<const char*> (bytesOf (riff).getData()) + 104, size - 104), 0)
            << "the samples sit where the RIFF file has them";

        const auto fromRiff = readWav (riff), fromRf64 = readWav (rf64);
        EXPECT_EQ (fromRf64.sampleRate, 48000.0);
        EXPECT_TRUE (identical (fromRiff.audio, fromRf64.audio));
    }
}

TEST (WavFileWriter, TheEndCanBeWrittenOverAndCut)
{
    const auto folder = scratchFolder();
    juce::Random random (7);
    const auto audio = awkwardAudio (2, 20000, random);
    auto expected = audio;
    // Keeps the first 12345 frames and drops the rest. The gain then changes the last 345 of them,
    // frames 12000 to 12344, which is what the writer must arrive at by writing over and cutting.
    expected.setSize (2, 12345, true);
    expected.applyGain (12000, 345, 0.25f);

    const auto file = folder.getChildFile ("cut.wav");
    WavFileWriter writer (file, 2, 48000.0, WavFormat::pcm24);
    ASSERT_TRUE (writer.create());
    // 20000 is 39 blocks of 512 and one of 32, so jmin keeps the last append inside the buffer.
    for (int start = 0; start < 20000; start += 512)
    {
        const float* block[] { audio.getReadPointer (0, start), audio.getReadPointer (1, start) };
        ASSERT_TRUE (writer.append (block, juce::jmin (512, 20000 - start)));
    }
    const float* end[] { expected.getReadPointer (0, 12000), expected.getReadPointer (1, 12000) };
    // The new end stops exactly at frame 12345, and finish() then drops the 7655 frames after it.
    // Comparing the whole file also checks that the header gives the shortened length.
    ASSERT_TRUE (writer.writeOver (12000, end, 345));
    ASSERT_TRUE (writer.finish (12345));
    EXPECT_FALSE (file.exists()) << "in place before the commit";
    ASSERT_TRUE (writer.commit());
    EXPECT_TRUE (bytesOf (file) == juceWavBytes (expected, 48000.0, false));
}

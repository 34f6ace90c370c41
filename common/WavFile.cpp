#include "common/WavFile.h"

#include "common/AtomicFileWrite.h"

#include <cmath>

namespace
{
    constexpr int writeBlockSize = 4096;

    /** Subnormal samples (below about 1.2e-38, far under any audible level) become 0: they
        are what a fading tail leaves behind, and some players and effects slow down on them. */
    void flushSubnormals (float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            if (std::fpclassify (samples[i]) == FP_SUBNORMAL)
                samples[i] = 0.0f;
    }

    /** Writes the buffer block by block through a scratch copy whose subnormals are flushed. */
    bool writeFlushed (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& buffer)
    {
        const int channels = buffer.getNumChannels();
        juce::AudioBuffer<float> block (channels, writeBlockSize);
        for (int start = 0; start < buffer.getNumSamples(); start += writeBlockSize)
        {
            const int n = std::min (writeBlockSize, buffer.getNumSamples() - start);
            for (int ch = 0; ch < channels; ++ch)
            {
                block.copyFrom (ch, 0, buffer, ch, start, n);
                flushSubnormals (block.getWritePointer (ch), n);
            }
            if (! writer.writeFromAudioSampleBuffer (block, 0, n))
                return false;
        }
        return true;
    }

    std::unique_ptr<juce::AudioFormatWriter> createWavWriter (std::unique_ptr<juce::OutputStream>& stream,
                                                              double sampleRate, int channels, int bits)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        if (writer != nullptr)
            stream.release(); // the writer owns the stream once it has been created
        return writer;
    }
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

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format)
{
    if (! allSamplesFinite (buffer))
        return "not written: the audio holds samples that are not finite numbers (NaN or infinity): "
               + file.getFullPathName();
    if (! file.getParentDirectory().isDirectory())
        return "folder does not exist: " + file.getParentDirectory().getFullPathName();

    const int bits = format == WavFormat::float32 ? 32 : 24;
    // Sized for the whole file up front, so a long render is not copied again as it grows.
    juce::MemoryBlock data ((size_t) buffer.getNumChannels() * (size_t) buffer.getNumSamples() * (size_t) (bits / 8)
                            + 4096);
    {
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::MemoryOutputStream> (data, false);
        auto writer = createWavWriter (stream, sampleRate, buffer.getNumChannels(), bits);
        if (writer == nullptr)
            return "cannot create a WAV writer for " + file.getFullPathName();
        if (! writeFlushed (*writer, buffer) || ! writer->flush())
            return "cannot write " + file.getFullPathName();
    } // the writer completes the header and the stream trims data to what was written

    if (! writeFileAtomically (file, data.getData(), data.getSize()))
        return "cannot write " + file.getFullPathName();
    return {};
}

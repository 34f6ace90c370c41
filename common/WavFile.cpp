#include "common/WavFile.h"

#include "common/AtomicFileWrite.h"

namespace
{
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

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format)
{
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
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) || ! writer->flush())
            return "cannot write " + file.getFullPathName();
    } // the writer completes the header and the stream trims data to what was written

    if (! writeFileAtomically (file, data.getData(), data.getSize()))
        return "cannot write " + file.getFullPathName();
    return {};
}

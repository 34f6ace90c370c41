/*
 * Encodes a buffer into a temporary file, closes it and then moves it over the target, returning a
 * message at the first step that fails. createWavWriter passes the stream on to the writer, so
 * only one of them owns it at a time.
 */
#include "engine/WavFile.h"

namespace
{
    std::unique_ptr<juce::AudioFormatWriter> createWavWriter (std::unique_ptr<juce::OutputStream>& stream,
                                                              double sampleRate, int channels, int bits)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        // If creation fails, the stream stays with the caller, which then frees it.
        if (writer != nullptr)
            stream.release(); // the writer owns the stream once it has been created
        return writer;
    }
}

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                       double sampleRate, WavFormat format)
{
    if (! file.getParentDirectory().isDirectory())
        return "folder does not exist: " + file.getParentDirectory().getFullPathName();

    // Its destructor deletes the temporary file, which covers the early returns below.
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        // The writer and its stream live only in this block, so the file is closed before it
        // replaces the target.
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
        if (! static_cast<juce::FileOutputStream*> (stream.get())->openedOk())
            return "cannot write " + file.getFullPathName();

        auto writer = createWavWriter (stream, sampleRate, buffer.getNumChannels(),
                                       format == WavFormat::float32 ? 32 : 24);
        if (writer == nullptr)
            return "cannot create a WAV writer for " + file.getFullPathName();
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) || ! writer->flush())
            return "cannot write " + file.getFullPathName();
    }
    if (! temp.overwriteTargetFileWithTemporary())
        return "cannot write " + file.getFullPathName();
    return {};
}

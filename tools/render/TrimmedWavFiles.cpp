/*
 * Feeds each rendered block both to one shared tail trimmer and to a two-channel WAV writer per
 * output. The order is create, add for each block, finish, then the caller takes the pending
 * files. Both sides read the same flat pointer list, so file f owns trimmer channels 2f and 2f +
 * 1.
 */
#include "TrimmedWavFiles.h"

#include <cmath>

namespace odachron
{

namespace
{
    constexpr int channelsPerFile = 2;
}

TrimmedWavFiles::TrimmedWavFiles (const std::vector<Output>& o, double sampleRate, WavFormat format, bool measurePeak)
    : outputs (o), trim ((int) o.size() * channelsPerFile, sampleRate, measurePeak)
{
    for (const auto& output : outputs)
        writers.push_back (std::make_unique<WavFileWriter> (output.target, channelsPerFile, sampleRate, format));
}

bool TrimmedWavFiles::failWith (const juce::String& message)
{
    // Keeps the first failure, so a later one can't hide the cause.
    if (error.isEmpty())
        error = message;
    return false;
}

bool TrimmedWavFiles::create()
{
    for (auto& writer : writers)
        if (! writer->create())
            return failWith (writer->getError());
    return true;
}

bool TrimmedWavFiles::add (const juce::AudioBuffer<float>& block)
{
    const int frames = block.getNumSamples();
    // Outputs starting at channels 0 and 4 give pointers to block channels 0, 1, 4, 5.
    channelPointers.clear();
    for (const auto& output : outputs)
        for (int ch = 0; ch < channelsPerFile; ++ch)
            channelPointers.push_back (block.getReadPointer (output.firstChannel + ch));

    // The whole block is checked before the trimmer or a writer sees it, so a NaN reaches neither.
    for (const auto* samples : channelPointers)
        for (int i = 0; i < frames; ++i)
            if (! std::isfinite (samples[i]))
                return failWith ("the render produced samples that are not finite numbers (NaN or infinity); nothing written");

    trim.add (channelPointers.data(), frames);
    for (size_t f = 0; f < writers.size(); ++f)
        if (! writers[f]->append (channelPointers.data() + f * channelsPerFile, frames))
            return failWith (writers[f]->getError());
    return true;
}

bool TrimmedWavFiles::finish()
{
    // Holds the faded last frames of all files' channels, in the flat order used by add.
    const auto end = trim.fadedEnd();
    for (size_t f = 0; f < writers.size(); ++f)
    {
        const float* faded[channelsPerFile];
        for (int ch = 0; ch < channelsPerFile; ++ch)
            faded[ch] = end.getReadPointer ((int) f * channelsPerFile + ch);
        // The fade replaces frames already appended, so it must precede finish, which takes the
        // common length.
        if (! writers[f]->writeOver (trim.fadeStart(), faded, end.getNumSamples()) || ! writers[f]->finish (trim.length()))
            return failWith (writers[f]->getError());
    }
    return true;
}

std::vector<PendingFile*> TrimmedWavFiles::pendingFiles()
{
    std::vector<PendingFile*> files;
    for (auto& writer : writers)
        files.push_back (&writer->pendingFile());
    return files;
}

} // namespace odachron

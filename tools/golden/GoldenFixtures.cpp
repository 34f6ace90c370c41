/*
 * Reduces a rendering to a fingerprint, keeps the fingerprints of one build in a text file, and
 * compares renderings with reference WAVs sample by sample. printOf makes the fingerprint;
 * HashFile loads its lines once on construction, answers lookups from memory and touches the disk
 * again only in write. The exact hash notices any changed bit, while compareWithReference allows a
 * tolerance and so also serves builds that round differently.
 */
#include "GoldenFixtures.h"

#include "engine/simd/EngineKernels.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

juce::String RenderPrint::describe() const
{
    return juce::String (channels) + " x " + juce::String (samples) + " samples, peak " + juce::String (peak, 7)
           + ", rms " + juce::String (rms, 7);
}

// Hashes the samples' bit patterns, not their values, so even 0.0 turning into -0.0 changes the
// hash. Peak and RMS are gathered in the same pass and only serve to describe a difference;
// sameSamples ignores them.
RenderPrint printOf (const juce::AudioBuffer<float>& buffer)
{
    RenderPrint print;
    print.channels = buffer.getNumChannels();
    print.samples = buffer.getNumSamples();
    uint64_t hash = 14695981039346656037ull;
    double sumOfSquares = 0.0;
    for (int channel = 0; channel < print.channels; ++channel)
    {
        const float* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < print.samples; ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            // Taking the bytes by shifting, lowest first, gives the same hash whatever the byte
            // order in memory.
            for (int byte = 0; byte < 4; ++byte)
                hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
            print.peak = std::max (print.peak, std::abs (samples[i]));
            sumOfSquares += (double) samples[i] * samples[i];
        }
    }
    print.hash = hash;
    // An empty buffer would divide zero by zero, so its RMS is set to 0. Two mono samples 0.5 and
    // -0.5 give sqrt (0.5 / 2) = 0.5.
    const auto count = (double) print.channels * print.samples;
    print.rms = count > 0 ? (float) std::sqrt (sumOfSquares / count) : 0.0f;
    return print;
}

juce::String goldenBuildKey()
{
    return juce::String (ODACHRON_GOLDEN_BUILD) + (engineKernels::processorFeatures().fma ? "-fma" : "-nofma");
}

HashFile::HashFile (juce::File f) : file (std::move (f))
{
    juce::StringArray lines;
    file.readLines (lines);
    for (const auto& line : lines)
    {
        auto fields = juce::StringArray::fromTokens (line, " ", "");
        fields.removeEmptyStrings();
        // A line needs at least name, set, channels, samples, hash and peak; shorter lines and the
        // # header are passed over. The RMS is a seventh field and may be absent.
        if (fields.size() < 6 || line.startsWith ("#"))
            continue;
        RenderPrint print;
        print.channels = fields[2].getIntValue();
        print.samples = fields[3].getIntValue();
        print.hash = (uint64_t) fields[4].getHexValue64();
        print.peak = fields[5].fromFirstOccurrenceOf ("peak=", false, false).getFloatValue();
        if (fields.size() > 6)
            print.rms = fields[6].fromFirstOccurrenceOf ("rms=", false, false).getFloatValue();
        // Rebuilds the key from the first two fields, so a case name must not contain a space or
        // every later field would shift.
        prints[fields[0] + " " + fields[1]] = print;
    }
}

std::optional<RenderPrint> HashFile::find (const juce::String& key) const
{
    const auto found = prints.find (key);
    if (found == prints.end())
        return std::nullopt;
    return found->second;
}

juce::String HashFile::write() const
{
    juce::String text ("# <case> <instruction set> <channels> <samples> <FNV-1a of the samples' bits> <peak> <rms>\n"
                       "# Written by odachron-golden --write; see the README.\n");
    // The map iterates in key order, which keeps the file's lines in a stable order from one run
    // to the next.
    for (const auto& [key, print] : prints)
        text << key << " " << print.channels << " " << print.samples << " "
             << juce::String::toHexString ((juce::int64) print.hash).paddedLeft ('0', 16) << " peak="
             << juce::String (print.peak, 7) << " rms=" << juce::String (print.rms, 7) << "\n";
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (text))
        return "cannot write " + file.getFullPathName();
    return {};
}

juce::String compareWithReference (const juce::AudioBuffer<float>& rendered, const juce::File& wav, float tolerance)
{
    juce::WavAudioFormat format;
    // The stream is handed over to the reader; the true makes the format delete it when no reader
    // can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    if (reader == nullptr)
        return "cannot read the reference " + wav.getFullPathName();

    juce::AudioBuffer<float> reference ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&reference, 0, reference.getNumSamples(), 0, true, true);
    if (reference.getNumChannels() != rendered.getNumChannels())
        return "the reference has " + juce::String (reference.getNumChannels()) + " channels, the rendering "
               + juce::String (rendered.getNumChannels());
    // A longer rendering is accepted, since a reference may hold only the first seconds of its
    // case.
    if (rendered.getNumSamples() < reference.getNumSamples())
        return "the rendering has " + juce::String (rendered.getNumSamples()) + " samples, the reference "
               + juce::String (reference.getNumSamples());

    float largest = 0.0f;
    juce::String first;
    for (int i = 0; i < reference.getNumSamples(); ++i)
        for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        {
            const float expected = reference.getSample (channel, i);
            const float got = rendered.getSample (channel, i);
            const float difference = std::abs (got - expected);
            // Written as a negated <= so that a NaN difference, for which every comparison is
            // false, counts as a failure too.
            if (! (difference <= tolerance) && first.isEmpty())
                first = "first differing sample: channel " + juce::String (channel) + ", sample " + juce::String (i)
                        + ": expected " + juce::String (expected, 9) + ", got " + juce::String (got, 9);
            if (! (difference <= largest))
                largest = difference;
        }
    if (first.isEmpty())
        return {};
    return first + " (largest difference " + juce::String (largest, 9) + ", tolerance " + juce::String (tolerance) + ")";
}

juce::AudioBuffer<float> firstSeconds (const juce::AudioBuffer<float>& buffer, double sampleRate, double seconds)
{
    // The length is rounded to whole samples and capped at the buffer's: 1.5 s at 48000 Hz asks
    // for 72000 samples, but a buffer of 60000 is copied whole.
    const int n = std::min (buffer.getNumSamples(), (int) std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> part (buffer.getNumChannels(), n);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        part.copyFrom (channel, 0, buffer, channel, 0, n);
    return part;
}

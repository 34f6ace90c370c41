#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <map>
#include <optional>

namespace odachron
{

/** What a hash line records of one rendering: enough to tell that any sample changed, and
    enough to say roughly how. */
struct RenderPrint
{
    int channels = 0;
    int samples = 0;
    uint64_t hash = 0; // FNV-1a over every sample's bits, channel after channel
    float peak = 0.0f;
    float rms = 0.0f;

    bool sameSamples (const RenderPrint& other) const noexcept
    {
        return channels == other.channels && samples == other.samples && hash == other.hash;
    }
    juce::String describe() const;
};

RenderPrint printOf (const juce::AudioBuffer<float>& buffer);

/** The build the hashes are exact for: compiler and version, build type, sanitizers (from the
    build system), and whether the processor has FMA (the maths library picks its routines by
    it). Different builds may round differently and so give other exact samples. */
juce::String goldenBuildKey();

/** The hashes of one build, by "<case> <instruction set>", in the file
    hashes-<build key>.txt of the fixture folder. */
class HashFile
{
public:
    explicit HashFile (juce::File file);

    bool exists() const { return file.existsAsFile(); }
    const juce::File& path() const noexcept { return file; }
    std::optional<RenderPrint> find (const juce::String& key) const;
    const std::map<juce::String, RenderPrint>& entries() const noexcept { return prints; }

    void set (const juce::String& key, const RenderPrint& print) { prints[key] = print; }
    /** Writes the entries, sorted; returns an error message, empty on success. */
    juce::String write() const;

private:
    juce::File file;
    std::map<juce::String, RenderPrint> prints;
};

/** Largest difference between two renderings of the same thing built differently (another
    compiler, another instruction set): far below anything audible, far above rounding. */
constexpr float referenceTolerance = 1.0e-4f;

/** Compares the first samples of rendered with the reference WAV: empty when every sample is
    within tolerance, otherwise the first one that is not (channel, index, both values) and the
    largest difference. */
juce::String compareWithReference (const juce::AudioBuffer<float>& rendered, const juce::File& wav, float tolerance);

/** The first seconds of buffer. */
juce::AudioBuffer<float> firstSeconds (const juce::AudioBuffer<float>& buffer, double sampleRate, double seconds);

} // namespace odachron

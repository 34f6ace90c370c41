#pragma once

#include "engine/HitRenderer.h"
#include "plugin/KitProcessor.h"
#include "plugin/MidiFileEvents.h"

#include <functional>
#include <optional>

/** Engine seed for offline renders, so the same input always gives the same audio: the one
    single hits are rendered with. */
constexpr juce::int64 offlineEngineSeed = kOfflineSeed;

/** The longest render, from the start to the last event plus the tail, and the highest
    sample rate: together they keep a render's sample count well inside an int and its memory
    bounded (a stereo mix at 48 kHz takes about 700 MB). */
constexpr double maxRenderSeconds = 30.0 * 60.0;
constexpr double maxSampleRate = 384000.0;

struct OfflineRenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = -1.0;        // below 0: the processor's own tail length
    std::optional<double> fixedTempo; // reported instead of the performance's tempo map
};

/** Called after every block with the fraction rendered so far (0..1). */
using RenderProgress = std::function<void (double fraction)>;

/** Drives a processor the way a host does: sets the bus layout, prepares it, then calls
    processBlock block after block with every event at its sample position and a play head
    reporting the tempo at each block. The processor gets a fresh engine with the fixed offline
    seed first. Renders from 0 to the last event plus the tail and returns every channel of
    the enabled buses, untrimmed. MIDI events reach each block in linear time, however many
    share it. */
class OfflineHost
{
public:
    enum class Outputs
    {
        mainOnly,  // every other bus disabled, so all pads and the reverb play through Main
        everyBus   // every bus enabled, Main first
    };

    OfflineHost (KitProcessor& processor, OfflineRenderSettings settings);

    juce::AudioBuffer<float> render (const MidiFileEvents& performance, Outputs outputs,
                                     const RenderProgress& progress = {});

    /** Empty when the performance can be rendered: it ends, with the tail, within
        maxRenderSeconds, at a sample rate up to maxSampleRate. Otherwise what is wrong. */
    juce::String checkRenderLength (const MidiFileEvents& performance) const;

    /** Samples that render() produces for a performance; 0 (and render() gives no audio)
        when checkRenderLength refuses it. */
    juce::int64 renderLength (const MidiFileEvents& performance) const;

private:
    double tailSeconds() const;

    KitProcessor& processor;
    OfflineRenderSettings settings;
};

/** One stereo stem, named after its output. */
struct Stem
{
    juce::String name;
    juce::AudioBuffer<float> audio;
};

/** Renders with every pad's and the reverb's own output switched on and returns one stem per
    output after Main, in bus order ("O-daiko" ... "Reverb"). Leaves the own outputs on. */
std::vector<Stem> renderStems (KitProcessor& processor, const OfflineRenderSettings& settings,
                               const MidiFileEvents& performance, const RenderProgress& progress = {});

/** Cuts trailing silence as single hits are cut (10 ms after the last audible sample of any of
    the buffers, then a short fade) and gives every buffer that common length. */
void trimTrailingSilence (std::vector<juce::AudioBuffer<float>*> buffers, double sampleRate);

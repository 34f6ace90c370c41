#pragma once

#include "engine/render/HitRenderer.h"
#include "plugin/KitProcessor.h"
#include "plugin/MidiFileEvents.h"

#include <functional>
#include <optional>

/** Engine seed for offline renders, so the same input always gives the same audio: the one
    single hits are rendered with. */
constexpr juce::int64 offlineEngineSeed = kOfflineSeed;

/** The longest render, from the start to the last event plus the tail (a day: far past any
    reel, short of a file that is a mistake), and the highest sample rate. A render is made
    block by block and never held whole, so its length costs no memory. */
constexpr double maxRenderSeconds = 24.0 * 60.0 * 60.0;
constexpr double maxSampleRate = 384000.0;

struct OfflineRenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = -1.0;        // below 0: the processor's own tail length
    std::optional<double> fixedTempo; // reported instead of the performance's tempo map
};

/** Empty when a performance can be rendered with these settings by a processor whose own
    tail is processorTailSeconds: it ends, with the tail, within maxRenderSeconds, at a
    sample rate up to maxSampleRate. Otherwise what is wrong. */
juce::String renderLengthProblem (const MidiFileEvents& performance, const OfflineRenderSettings& settings,
                                  double processorTailSeconds);

/** Frames such a render produces; 0 when renderLengthProblem refuses it. */
juce::int64 renderedFrames (const MidiFileEvents& performance, const OfflineRenderSettings& settings,
                            double processorTailSeconds);

/** Called after every block with the fraction rendered so far (0..1). */
using RenderProgress = std::function<void (double fraction)>;

/** Receives every block as it is rendered: all channels of the enabled buses for the frames
    from start on. Returns false to end the render there. */
using RenderedBlockSink = std::function<bool (const juce::AudioBuffer<float>& block, juce::int64 start)>;

/** Drives a processor the way a host does: sets the bus layout, prepares it, then calls
    processBlock block after block with every event at its sample position and a play head
    reporting the tempo at each block. The processor gets a fresh engine with the fixed offline
    seed first. Renders from 0 to the last event plus the tail, every channel of the enabled
    buses, untrimmed. MIDI events reach each block in linear time, however many share it. */
class OfflineHost
{
public:
    enum class Outputs
    {
        mainOnly,  // every other bus disabled, so all pads and the reverb play through Main
        everyBus   // every bus enabled, Main first
    };

    OfflineHost (KitProcessor& processor, OfflineRenderSettings settings);

    /** Hands every block to sink as soon as it is made, so any length renders in the memory of
        one block. False when the sink ended the render early. */
    bool renderBlocks (const MidiFileEvents& performance, Outputs outputs, const RenderedBlockSink& sink,
                       const RenderProgress& progress = {});

    /** The whole render in one buffer, for performances short enough to hold (at most an int's
        count of frames; an empty buffer for longer ones). */
    juce::AudioBuffer<float> render (const MidiFileEvents& performance, Outputs outputs,
                                     const RenderProgress& progress = {});

    /** renderLengthProblem for this processor. */
    juce::String checkRenderLength (const MidiFileEvents& performance) const;

    /** Samples that render() produces for a performance; 0 (and render() gives no audio)
        when checkRenderLength refuses it. */
    juce::int64 renderLength (const MidiFileEvents& performance) const;

private:

    KitProcessor& processor;
    OfflineRenderSettings settings;
};

/** Where one output's two channels are in an everyBus render, and the output's name. */
struct StemChannels
{
    juce::String name;
    int firstChannel = 0;
};

/** Switches every pad's and the reverb's own output on, so that in an everyBus render each
    bus after Main holds one output alone, and returns those outputs in bus order ("O-daiko"
    ... "Reverb"). */
std::vector<StemChannels> routeEveryOutputToItsBus (KitProcessor& processor);

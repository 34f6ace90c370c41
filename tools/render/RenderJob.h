#pragma once

#include "CommandLine.h"

#include "common/files/WavFile.h"
#include "plugin/MidiFileEvents.h"
#include "plugin/OfflineHost.h"

#include <functional>
#include <optional>

/** The options that midi and demo share. */
std::vector<CommandLine::Option> renderOptions();

/** The sentence every render command's help ends with: the longest render it makes. */
juce::String renderLimitText();

/** How every performance of one command is rendered. */
struct RenderJob
{
    juce::String preset;
    OfflineRenderSettings settings;
    WavFormat format = WavFormat::pcm24;
    std::optional<juce::File> stemsFolder; // --stems
    juce::String notes;                    // --notes, as noteChoiceOf reads it
    bool quiet = false;
};

/** Reads the options renderOptions() declares, except -o. Returns a usage error, empty when
    they are sound. */
juce::String readRenderJob (const CommandLine& options, const juce::String& defaultPreset, RenderJob& job);

/** -o as a file, or a usage error when it is missing or empty. */
juce::String readOutputOption (const CommandLine& options, juce::File& output);

/** One performance to render and where its files go. */
struct RenderTask
{
    juce::String name;                           // names the performance in a batch's messages
    std::function<juce::String (MidiFileEvents&)> load;
    std::optional<juce::File> input;             // the MIDI file load reads, if any
    juce::File output;
    std::optional<juce::File> stemsFolder;       // this performance's stems
    std::optional<juce::File> midiOut;           // also written, with midiData, when set
    juce::MemoryBlock midiData;
};

/** Renders every task, up to jobs at once, each with a processor of its own; one file
    alone renders on the calling thread. Every target is checked first (writable, no output
    over an input or another output, room on the disk) and nothing is rendered when one is
    refused. Each task's files are written as the render runs and put in place together only
    when all of them are complete, so a failure leaves every earlier file as it was; a task
    that fails is reported (with its name in a batch) and the others still render. Shows one
    progress line and, unless quiet, a summary per task. Returns the exit status: 0 when every
    task succeeded. */
int renderTasks (const std::vector<RenderTask>& tasks, const RenderJob& job, int jobs);

/** The processors this machine can run at once: the cores this process may use. */
int availableCores();

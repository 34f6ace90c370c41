#pragma once

#include "engine/simd/EngineKernels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

/** One rendering whose samples are pinned by the golden fixtures: a hit of a pad at some
    settings, or the demo groove under a preset, rendered through a fresh processor exactly as
    the editor and the render tool render them. */
struct GoldenCase
{
    juce::String name;          // also the reference WAV's file name
    double sampleRate = 48000.0;
    double referenceSeconds = 0.0; // above 0: the first this many seconds are kept as a reference WAV
    std::function<juce::AudioBuffer<float> (const EngineKernels&)> render; // through engines with these kernels
};

/** Every pad with and without the reverb at its defaults, three settings per model on the
    first pad of that model, and the demo groove under every factory preset (plus once at
    44.1 kHz in odd blocks). */
std::vector<GoldenCase> goldenCases();

/** Renders a case through a processor whose engines all use the kernels of one instruction set. */
juce::AudioBuffer<float> renderGoldenCase (const GoldenCase& goldenCase, InstructionSet set);

/** The instruction sets this processor can render: SSE2 always, AVX2 where it has it. */
std::vector<InstructionSet> availableKernelSets();

const char* kernelSetName (InstructionSet set) noexcept;

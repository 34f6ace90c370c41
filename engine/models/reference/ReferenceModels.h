#pragma once

#include "engine/models/Models.h"
#include "engine/simd/EngineKernels.h"

/** The straightforward voice rendering, one sample at a time: the reference the engine's block
    kernels are measured and tested against. Not part of the plug-in. */

/** One sample of a model: the stereo value and whether the model has decayed. */
struct ModelSample
{
    float left = 0.0f;
    float right = 0.0f;
    bool ended = false;
};

// Per-sample rendering at sample index n of the voice (n = age before it was counted up).
ModelSample renderStruckSample (Voice& v, int32_t n, juce::Random& random) noexcept; // membrane, woodClick
ModelSample renderImpactSample (Voice& v, int32_t n, juce::Random& random) noexcept;
ModelSample renderSwellSample (Voice& v, int32_t n, float sampleRate, juce::Random& random) noexcept;

/** Adds n samples of an active voice into its pad's buffers; clears active when it ends. */
void renderVoiceReference (Voice& v, float* left, float* right, int n, float sampleRate, juce::Random& random) noexcept;

/** The reference as an engine's kernels, the scalar entry beside SSE2's and AVX2's: every voice
    rendered one sample at a time (the chain's saturation and the reverb's stages are SSE2's, as
    they have no one-sample form of their own). */
const EngineKernels& referenceKernels() noexcept;

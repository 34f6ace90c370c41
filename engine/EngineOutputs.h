#pragma once

/** Most pads a kit can have: the capacity of the per-pad arrays of the processor and engine outputs. */
constexpr int kMaxPads = 16;

/** Where one render call adds its audio. Pointers may alias; the engine only ever adds. */
struct EngineOutputs
{
    float* left[kMaxPads] {};
    float* right[kMaxPads] {};
    float* reverbLeft = nullptr;
    float* reverbRight = nullptr;
};

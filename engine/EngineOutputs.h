#pragma once

namespace odachron
{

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

/** Outputs where every pad sums into one stereo pair and the reverb into another (which may
    be the same pair). */
inline EngineOutputs outputsInto (float* left, float* right, float* reverbLeft, float* reverbRight) noexcept
{
    EngineOutputs outputs;
    for (int pad = 0; pad < kMaxPads; ++pad)
    {
        outputs.left[pad] = left;
        outputs.right[pad] = right;
    }
    outputs.reverbLeft = reverbLeft;
    outputs.reverbRight = reverbRight;
    return outputs;
}

} // namespace odachron

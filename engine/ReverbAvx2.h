#pragma once

/** One stretch of the reverb's sixteen combs (left's eight, then right's), each reading and
    writing its delay line in place. */
struct CombStretch
{
    float* const* lines; // sixteen pointers to each line's stretch
    float* last;         // sixteen one-pole filter states
    const float* input;
    const float* damp;
    const float* undamp;
    const float* feedback;
    float* leftSum;  // each channel's eight comb outputs, summed
    float* rightSum;
    int n;
};

/** The reverb's stages eight samples at a time, with the same arithmetic as one sample at a
    time. Call only where the processor has AVX2. */
namespace reverbAvx2
{
    /** Steps the combs over the stretch's whole groups of eight samples; returns how many
        samples it stepped. */
    int combs (const CombStretch& stretch) noexcept;

    /** One all-pass stage over the whole groups of eight of n samples, reading and writing the
        line's stretch in place and turning sum into the stage's output; returns how many
        samples it did. */
    int allPass (float* line, float* sum, int n) noexcept;

    /** left = outLeft wet1 + outRight wet2 + left dry, and the same for right (the outputs
        swapped), over the whole groups of eight of n samples; returns how many it did. */
    int mix (const float* outLeft, const float* outRight, const float* wet1, const float* wet2, const float* dry,
             float* left, float* right, int n) noexcept;
}

#pragma once

namespace odachron
{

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

/** A stretch of the whole reverb while none of its settings ramps: the combs, the all-passes
    and the output mix over the send pair, in place. */
struct SteadyStretch
{
    float* const* combLines;    // sixteen pointers to each comb line's stretch, left's eight first
    float* combLast;            // sixteen one-pole filter states
    float* const* allPassLines; // eight pointers to each all-pass line's stretch, left's four first
    float* left;                // the send in, the wet out
    float* right;
    float gain, damp, undamp, feedback, wet1, wet2, dry;
    int n;
};

/** The reverb's stages built for one instruction set (see engine/simd/EngineKernels.h).
    combs steps all sixteen combs over the whole stretch from sample from on and returns its
    length. */
struct ReverbKernels
{
    int (*combs) (const CombStretch& stretch, int from) noexcept;
    void (*allPass) (float* line, float* sum, int n) noexcept;
    void (*mix) (const float* outLeft, const float* outRight, const float* wet1, const float* wet2, const float* dry,
                 float* left, float* right, int n) noexcept;
    /** The whole reverb over the stretch's whole groups of samples while no setting ramps;
        returns how many samples it did. Null where the set has no such pass. */
    int (*steadyStretch) (const SteadyStretch& stretch) noexcept;
    /** The wet through one gain into the outputs, with the largest send and wet magnitudes,
        over the whole vectors of n samples; returns how many samples that was. A sample that is
        not a number counts as it would one sample at a time. Null: all one sample at a time. */
    int (*steadyReturn) (const float* sendLeft, const float* sendRight, int n, float* outLeft, float* outRight,
                         float gain, float& sendPeak, float& wetPeak) noexcept;
};

/** The reverb's stages a vector of samples at a time, with the same arithmetic as one sample
    at a time, built once per instruction set: SSE2 runs on every x86-64, AVX2 only where the
    processor has it.
    allPass: one all-pass stage over n samples, reading and writing the line's stretch in place
    and turning sum into the stage's output.
    mix: left = outLeft wet1 + outRight wet2 + left dry over n samples, and right the same with
    the outputs swapped. */
namespace reverbSse2
{
    /** Steps the combs over the stretch from sample from on, four samples at a time and the
        last few one at a time; returns the stretch's length. */
    int combs (const CombStretch& stretch, int from) noexcept;
    void allPass (float* line, float* sum, int n) noexcept;
    void mix (const float* outLeft, const float* outRight, const float* wet1, const float* wet2, const float* dry,
              float* left, float* right, int n) noexcept;
    int steadyReturn (const float* sendLeft, const float* sendRight, int n, float* outLeft, float* outRight,
                      float gain, float& sendPeak, float& wetPeak) noexcept;
}

namespace reverbAvx2
{
    void allPass (float* line, float* sum, int n) noexcept;
    void mix (const float* outLeft, const float* outRight, const float* wet1, const float* wet2, const float* dry,
              float* left, float* right, int n) noexcept;

    /** Steps the combs over the stretch's whole groups of eight samples from sample from on;
        returns where it stopped. */
    int combs (const CombStretch& stretch, int from) noexcept;

    /** The whole reverb over the stretch's whole groups of eight samples, eight samples through
        every stage before the next eight, each sample's arithmetic as the stages' one at a time;
        returns how many samples that was. */
    int steadyStretch (const SteadyStretch& stretch) noexcept;

    int steadyReturn (const float* sendLeft, const float* sendRight, int n, float* outLeft, float* outRight,
                      float gain, float& sendPeak, float& wetPeak) noexcept;
}

} // namespace odachron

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

namespace reverbCombs
{
    /** Steps the combs over the stretch's whole groups of eight samples with AVX2, the same
        arithmetic as one sample at a time; returns how many samples it stepped. Call only where
        the processor has AVX2. */
    int stepAvx2 (const CombStretch& stretch) noexcept;
}

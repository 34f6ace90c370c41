#pragma once

#include <cstdint>

/** What the block kernels keep in a voice from one chunk to the next, so that a chunk does not
    rebuild it (the one-sample rendering does not use it). Zero means not built yet. */
struct VoiceKernelState
{
    static constexpr int lanes = 8;

    // The partials' phasors, one per lane: cosine and sine of the phase at the next sample to
    // render (even) and at the one after (odd), and the rotation by two samples. They run for
    // phasorSamplesLeft more samples before they are seeded from the double phase again, which
    // bounds how far their rounding may drift.
    alignas (32) float evenRe[lanes];
    alignas (32) float evenIm[lanes];
    alignas (32) float oddRe[lanes];
    alignas (32) float oddIm[lanes];
    alignas (32) float stepRe[lanes];
    alignas (32) float stepIm[lanes];
    int32_t phasorSamplesLeft;
};

#pragma once

#include "engine/SvfState.h"

/** A state-variable filter's low-pass run four samples at a time in its state-space form: each
    block's outputs and next state come from its inputs and the state at its start, with the
    filter's matrix powers taken in double, so that the samples within a block do not wait on
    each other. Differs from stepping the filter sample by sample only by rounding. */
class LowPassBlocks
{
public:
    static constexpr int width = 4;

    /** The block form of a filter with f's coefficients (its states are not read). */
    explicit LowPassBlocks (const SvfState& f) noexcept;

    /** Filters the whole blocks of n samples in place from the state ic1, ic2, which it leaves
        where the filter would be after them; returns how many samples that was. */
    int run (float& ic1, float& ic2, float* samples, int n) const noexcept;

private:
    alignas (16) float fromState1[width], fromState2[width]; // C M^k
    alignas (16) float fromInput[width][width];              // [input i][output k]: D or C M^(k-1-i) B
    alignas (16) float toState1[width], toState2[width];     // M^(W-1-i) B
    float q11, q12, q21, q22;                                // M^W
};

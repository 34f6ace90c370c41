#pragma once

#include "engine/filters/SvfState.h"

/** A state-variable filter's low-pass over blocks of width samples in its state-space form:
    each block's outputs and next state from its inputs and the state at its start. The matrix
    powers are taken in double and rounded once, so that the samples within a block do not wait
    on each other; the result differs from stepping the filter sample by sample only by
    rounding. Built once, in baseline code, for every instruction set's loops to use. */
struct LowPassBlockForm
{
    static constexpr int maxWidth = 8;

    /** The form of a filter with f's coefficients (its states are not read). */
    LowPassBlockForm (const SvfState& f, int width) noexcept;

    alignas (32) float fromState1[maxWidth];        // output k from ic1: C M^k
    alignas (32) float fromState2[maxWidth];        // and from ic2
    alignas (32) float fromInput[maxWidth][maxWidth]; // [input i][output k]: D, then C M^(k-1-i) B
    alignas (32) float toState1[maxWidth];          // next ic1 from input i: M^(width-1-i) B
    alignas (32) float toState2[maxWidth];          // next ic2
    float q11, q12, q21, q22;                       // next state from the state: M^width
};

/** The Distance filter's use of the form: four samples at a time with SSE. */
class LowPassBlocks
{
public:
    static constexpr int width = 4;

    explicit LowPassBlocks (const SvfState& f) noexcept : form (f, width) {}

    /** Filters the whole blocks of n samples in place from the state ic1, ic2, which it leaves
        where the filter would be after them; returns how many samples that was. */
    int run (float& ic1, float& ic2, float* samples, int n) const noexcept;

private:
    LowPassBlockForm form;
};

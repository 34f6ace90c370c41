#pragma once

#include <cstdint>

namespace odachron
{

/** What the block kernels keep in a voice from one chunk to the next, so that a chunk does not
    rebuild it (the one-sample rendering does not use it). Zero means not built yet. */
struct VoiceKernelState
{
    static constexpr int lanes = 8;

    /** From decay^count, kept for the count it was last asked for (host blocks mostly keep
        one): the amplitude above which count steps of decay cannot reach the silence. */
    struct DecayPower
    {
        float decay;
        int32_t count;
        float loudAbove;
    };

    // The partials first .. first + count - 1, one per lane, from the voice's first chunk on;
    // the kernels keep amp and phase here and copy them back into the voice after each chunk.
    alignas (32) float gain[lanes];
    alignas (32) float amp[lanes];
    alignas (32) float decay[lanes];
    alignas (32) double phase[lanes];
    alignas (32) double freq[lanes];
    int32_t audible; // lanes up to the last partial still heard
    bool lanesBuilt;

    // The partials' phasors, one per lane: gain x amplitude x (cosine and sine of the phase) at
    // the next sample to render (even) and at the one after (odd), and the step by two samples
    // (rotation and decay). They run for
    // phasorSamplesLeft more samples before they are seeded from the double phase again, which
    // bounds how far their rounding may drift.
    alignas (32) float evenRe[lanes];
    alignas (32) float evenIm[lanes];
    alignas (32) float oddRe[lanes];
    alignas (32) float oddIm[lanes];
    alignas (32) float stepRe[lanes];
    alignas (32) float stepIm[lanes];
    int32_t phasorSamplesLeft;

    DecayPower partialsPower; // of the partial whose end ends the voice
    DecayPower lowNoisePower;

    bool glideOver; // the pitch glides no more (or never did): the voice's age only grows
};

} // namespace odachron

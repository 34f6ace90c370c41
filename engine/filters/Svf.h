#pragma once

// The state-variable filter's two steps, the one form every caller uses: the models' set-up,
// the pad chain, the one-sample reference and each instruction set's kernels. Safe to include
// in a file built for a wider instruction set: everything here has internal linkage and calls
// only C library functions, so the linker can never hand a baseline caller a copy built for
// AVX2.

#include "engine/filters/SvfState.h"

#include <cmath>

struct SvfOutput
{
    float lowPass;
    float bandPass; // scaled by k: unity gain at the centre frequency
};

namespace
{
    /** Sets the coefficients for cutoff fc (held within 10 Hz .. 0.45 of the sample rate) and
        damping k; leaves the states alone. */
    inline void setFilter (SvfState& f, float fc, float k, float sampleRate) noexcept
    {
        const float limit = 0.45f * sampleRate;
        const float cutoff = fc < 10.0f ? 10.0f : (limit < fc ? limit : fc);
        const float g = ::tanf (3.14159265358979323846f * cutoff / sampleRate);
        f.k = k;
        f.a1 = 1.0f / (1.0f + g * (g + k));
        f.a2 = f.a1 * g;
        f.a3 = f.a2 * g;
    }

    inline SvfOutput filterTick (SvfState& f, float x) noexcept
    {
        const float d = x - f.ic2;
        const float bp = f.a1 * f.ic1 + f.a2 * d;
        const float lp = f.ic2 + f.a2 * f.ic1 + f.a3 * d;
        f.ic1 = 2.0f * bp - f.ic1;
        f.ic2 = 2.0f * lp - f.ic2;
        return { lp, f.k * bp };
    }

    /** Zeroes integrator states that have decayed below any audible or even representable
        level (about -400 dB). With denormals flushed, such states can otherwise settle on a
        constant just above the denormal range and keep the output from ever reaching exact
        silence. */
    inline void flushTinyStates (SvfState& f) noexcept
    {
        constexpr float tiny = 1.0e-20f;
        if (::fabsf (f.ic1) < tiny)
            f.ic1 = 0.0f;
        if (::fabsf (f.ic2) < tiny)
            f.ic2 = 0.0f;
    }
}

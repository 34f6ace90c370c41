#pragma once

#include <algorithm>
#include <cmath>

#include "engine/filters/SvfState.h"

#include <juce_core/juce_core.h>

struct SvfOutput
{
    float lowPass;
    float bandPass; // scaled by k: unity gain at the centre frequency
};

/** Sets the coefficients for cutoff fc (held within 10 Hz .. 0.45 of the sample rate) and
    damping k; leaves the states alone. */
inline void setFilter (SvfState& f, float fc, float k, float sampleRate) noexcept
{
    const float cutoff = fc < 10.0f ? 10.0f : std::min (fc, 0.45f * sampleRate);
    const float g = std::tan (juce::MathConstants<float>::pi * cutoff / sampleRate);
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

/** Zeroes integrator states that have decayed below any audible or even representable level
    (about -400 dB). With denormals flushed, such states can otherwise settle on a constant
    just above the denormal range and keep the output from ever reaching exact silence. */
inline void flushTinyStates (SvfState& f) noexcept
{
    constexpr float tiny = 1.0e-20f;
    if (std::abs (f.ic1) < tiny)
        f.ic1 = 0.0f;
    if (std::abs (f.ic2) < tiny)
        f.ic2 = 0.0f;
}

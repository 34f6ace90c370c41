#pragma once

#include "engine/filters/LowPassBlocks.h"
#include "engine/filters/Svf.h"
#include "engine/parameters/PadParams.h"
#include "engine/simd/EngineKernels.h"

#include <cstdint>

namespace odachron
{

/** The per-pad state of the character chain. */
struct PadChannelState
{
    SvfState distanceLeft;
    SvfState distanceRight;
    int32_t crushHold = 1048576;   // large: the crusher takes a sample on its first call
    float crushHeldLeft = 0.0f;
    float crushHeldRight = 0.0f;
    double samplesSinceStrike = 1.0e9; // large: no crush fade in progress

    // The distance filters' coefficients and block form are set for this amount and rate, and
    // set again only when either changes (a negative amount: not yet set).
    float distanceAmount = -1.0f;
    float distanceRate = 0.0f;
    LowPassBlocks distanceBlocks { SvfState {} };

    /** Back to the initial values; the distance filters keep their coefficients. */
    void reset() noexcept;
};

/** Drive (with the engine's saturate), Crush (faded in after each direct hit) and Distance, in
    place over n samples. */
void processPadChain (PadChannelState& state, const PadParams& params, float sampleRate, SaturateKernel saturate,
                      float* left, float* right, int n) noexcept;

/** Whether a chunk of silence through the chain comes out as exact silence: none of the
    stages the current settings switch on still holds a signal of its own (the crusher's held
    values, the distance filter's states). */
bool chainIsAtRest (const PadChannelState& state, const PadParams& params) noexcept;

/** What processPadChain does to a chunk of silence while the chain is at rest, without the
    work whose result is known to be silence: keeps the crusher's hold counter and the fade
    timer in step. The buffers must hold silence; they still do afterwards. */
void idlePadChain (PadChannelState& state, const PadParams& params, float sampleRate,
                   float* left, float* right, int n) noexcept;

/** How much of the processed pad goes to the shared reverb. */
inline float reverbSend (const PadParams& params) noexcept
{
    return params.values[Kind::space] * (1.0f + params.values[Kind::distance]);
}

} // namespace odachron

/*
 * Applies a pad's effects to a stereo pair in place: drive, then crush, then a low-pass whose
 * cutoff falls with distance, each skipped when its amount is close to zero. PadChannelState
 * carries the crusher's held samples, the filter memories and the time since the strike from one
 * call to the next. chainIsAtRest tells whether the active stages still hold any signal, and
 * idlePadChain is the step for silent input, which keeps the crusher's timing and the strike clock
 * moving.
 */
#include "engine/chain/PadChain.h"

#include "engine/FiniteSamples.h"
#include "engine/filters/LowPassBlocks.h"
#include "engine/models/ModelMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace odachron
{

void PadChannelState::reset() noexcept
{
    distanceLeft.ic1 = distanceLeft.ic2 = 0.0f;
    distanceRight.ic1 = distanceRight.ic2 = 0.0f;
    // Far above the crusher's hold lengths, so the first sample after a reset is taken at once
    // instead of repeating the cleared one.
    crushHold = 1048576;
    crushHeldLeft = 0.0f;
    crushHeldRight = 0.0f;
    // So large that no fade of ordinary length counts as running.
    samplesSinceStrike = 1.0e9;
}

namespace
{
    struct CrushSettings
    {
        float levels;
        int32_t hold;
        float mix;
    };

    CrushSettings crushSettings (float u) noexcept
    {
        // An amount of 0 gives 32768 levels, no hold and no mix; an amount of 1 gives 2 levels, a
        // hold of 40 and full mix. The mix is already full from a third upwards.
        return { std::exp2 (15.0f - 14.0f * std::pow (u, 0.7f)),
                 modelMath::sampleCount (40.0f * (u * u)),
                 std::min (3.0f * u, 1.0f) };
    }

    void drive (SaturateKernel saturate, float amount, float* left, float* right, int n) noexcept
    {
        const float gain = 1.0f + 8.0f * amount;
        saturate (left, n, gain);
        saturate (right, n, gain);
    }

    void crush (PadChannelState& state, float amount, float fadeMs, float sampleRate,
                float* left, float* right, int n) noexcept
    {
        const double fadeLength = (double) sampleRate * fadeMs * 0.001;
        // The crush amount grows from zero after a strike. A fade shorter than one sample is
        // skipped, which also keeps the division below away from a zero length.
        const bool fading = state.samplesSinceStrike < fadeLength && fadeLength >= 1.0;
        CrushSettings settings = crushSettings (amount);

        int32_t held = state.crushHold;
        float heldLeft = state.crushHeldLeft;
        float heldRight = state.crushHeldRight;
        for (int i = 0; i < n; ++i)
        {
            // The settings follow the fade in steps of 16 samples. With a 480-sample fade and 240
            // samples since the strike, the call starts at half the amount.
            if (fading && i % 16 == 0)
                settings = crushSettings ((float) std::min ((i + state.samplesSinceStrike) / fadeLength, 1.0) * amount);

            // The capture itself resets the count to 0, so a hold of 10 takes a new sample every
            // 11, and a hold of 0 takes each one.
            if (held >= settings.hold)
            {
                // Rounds to steps of 1 / levels: with 2 levels, 0.3 becomes 0.5.
                heldLeft = std::round (left[i] * settings.levels) / settings.levels;
                heldRight = std::round (right[i] * settings.levels) / settings.levels;
                held = 0;
            }
            else
            {
                ++held;
            }
            left[i] += (heldLeft - left[i]) * settings.mix;
            right[i] += (heldRight - right[i]) * settings.mix;
        }
        state.crushHold = held;
        state.crushHeldLeft = heldLeft;
        state.crushHeldRight = heldRight;
    }

    /** Both channels' filters, which share their coefficients: whole blocks of four samples
        in the block form, the rest a sample at a time. */
    void lowPassPair (const LowPassBlocks& blocks, SvfState& leftFilter, SvfState& rightFilter, float* left,
                      float* right, int n) noexcept
    {
        // run returns how far the block form got, and the loop finishes from there with the same
        // filter state.
        for (auto [filter, samples] : { std::pair { &leftFilter, left }, std::pair { &rightFilter, right } })
            for (int i = blocks.run (filter->ic1, filter->ic2, samples, n); i < n; ++i)
                samples[i] = filterTick (*filter, samples[i]).lowPass;
    }

    void distance (PadChannelState& state, float amount, float sampleRate, float* left, float* right, int n) noexcept
    {
        // The coefficients are worked out again only when the amount or sample rate changes. The
        // filter memories carry on.
        if (amount != state.distanceAmount || sampleRate != state.distanceRate)
        {
            // 20000 Hz at amount 0, halved three times to 2500 Hz at amount 1.
            const float cutoff = 20000.0f * std::exp2 (-3.0f * amount);
            setFilter (state.distanceLeft, cutoff, 1.4144272f, sampleRate);
            setFilter (state.distanceRight, cutoff, 1.4144272f, sampleRate);
            // Built from the left filter but used for both channels, as their coefficients are the
            // same. It has to be rebuilt whenever they change.
            state.distanceBlocks = LowPassBlocks (state.distanceLeft);
            state.distanceAmount = amount;
            state.distanceRate = sampleRate;
        }
        lowPassPair (state.distanceBlocks, state.distanceLeft, state.distanceRight, left, right, n);
        flushTinyStates (state.distanceLeft);
        flushTinyStates (state.distanceRight);
    }
}

namespace
{
    // In these three tests an amount that is NaN compares false, so its stage is off.
    bool driveIsOn (const PadParams& params) noexcept { return params.values[Kind::drive] > 0.001f; }
    bool crushIsOn (const PadParams& params) noexcept { return params.values[Kind::crush] > 0.001f; }
    bool distanceIsOn (const PadParams& params) noexcept { return params.values[Kind::distance] > 0.01f; }

    void crushChunk (PadChannelState& state, const PadParams& params, float sampleRate,
                     float* left, float* right, int n) noexcept
    {
        crush (state, params.values[Kind::crush], params.values[Kind::crushFade], sampleRate, left, right, n);
    }
}

void processPadChain (PadChannelState& state, const PadParams& params, float sampleRate, SaturateKernel saturate,
                      float* left, float* right, int n) noexcept
{
    if (driveIsOn (params) && n > 0)
        drive (saturate, params.values[Kind::drive], left, right, n);
    if (crushIsOn (params) && n > 0)
        crushChunk (state, params, sampleRate, left, right, n);
    // Advanced only after the crusher, which counts its fade from the start of the call. It moves
    // with crush off too, so the fade position is right if crush comes on later.
    state.samplesSinceStrike += n;
    if (distanceIsOn (params))
        distance (state, params.values[Kind::distance], sampleRate, left, right, n);
}

bool chainIsAtRest (const PadChannelState& state, const PadParams& params) noexcept
{
    // Drive maps 0 to 0 and holds nothing; a bypassed stage's leftover state is not heard.
    const bool crushHoldsNothing = state.crushHeldLeft == 0.0f && state.crushHeldRight == 0.0f;
    // The test is for exact zeros, so any remainder in an active filter keeps the chain from
    // counting as at rest.
    const bool filtersHoldNothing = state.distanceLeft.ic1 == 0.0f && state.distanceLeft.ic2 == 0.0f
                                    && state.distanceRight.ic1 == 0.0f && state.distanceRight.ic2 == 0.0f;
    return (! crushIsOn (params) || crushHoldsNothing) && (! distanceIsOn (params) || filtersHoldNothing);
}

void idlePadChain (PadChannelState& state, const PadParams& params, float sampleRate,
                   float* left, float* right, int n) noexcept
{
    // Crushing silence gives silence, but where the crusher takes its next sample depends on
    // how many samples it has held for, so it runs.
    if (crushIsOn (params) && n > 0)
    {
        crushChunk (state, params, sampleRate, left, right, n);
        // Settings that are not numbers would turn the silence into NaN.
        if (! finiteSamples::allFinite (left, right, n))
        {
            std::fill_n (left, n, 0.0f);
            std::fill_n (right, n, 0.0f);
            state.reset();
        }
    }
    // Silent stretches count towards the time since the strike as well, so a crush fade keeps its
    // place.
    state.samplesSinceStrike += n;
}

} // namespace odachron

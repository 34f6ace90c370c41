/*
 * Shapes a pad's mixed voices in place: saturation, then sample-rate and bit-depth reduction, then
 * a low-pass. Each stage is skipped when its amount is close to zero. PadChannelState carries the
 * filter memory, the held crush sample and the time since the last strike from one chunk to the
 * next, so chunk borders do not break the sound.
 */
#include "engine/PadChain.h"

#include <algorithm>
#include <cmath>

void PadChannelState::reset() noexcept
{
    distanceLeft.ic1 = distanceLeft.ic2 = 0.0f;
    distanceRight.ic1 = distanceRight.ic2 = 0.0f;
    // Larger than any hold crushSettings gives for amounts up to 1 (40), so the first sample after
    // a reset is captured at once.
    crushHold = 1048576;
    crushHeldLeft = 0.0f;
    crushHeldRight = 0.0f;
    // Far past any usual fade, so an unstruck pad has its full crush; a strike sets this to 0.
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
        // u 0 gives 32768 levels, no hold and no mix; 0.5 gives about 83 levels and a hold of 10;
        // 1 gives 2 levels and a hold of 40. The mix is already full from a third upwards.
        return { std::exp2 (15.0f - 14.0f * std::pow (u, 0.7f)),
                 (int32_t) (40.0f * (u * u)),
                 std::min (3.0f * u, 1.0f) };
    }

    void drive (float amount, float* left, float* right, int n) noexcept
    {
        const float gain = 1.0f + 8.0f * amount;
        // Dividing by the root offsets part of the added gain: at amount 1 the gain is 9 and the
        // peak is limited to 1.25 / 3, about 0.42.
        const float root = std::sqrt (gain);
        for (int i = 0; i < n; ++i)
        {
            left[i] = std::tanh (gain * left[i]) * 1.25f / root;
            right[i] = std::tanh (gain * right[i]) * 1.25f / root;
        }
    }

    void crush (PadChannelState& state, float amount, float fadeMs, float sampleRate,
                float* left, float* right, int n) noexcept
    {
        const double fadeLength = (double) sampleRate * fadeMs * 0.001;
        // A fade shorter than one sample is ignored, which also keeps the division by fadeLength
        // away from zero.
        const bool fading = state.samplesSinceStrike < fadeLength && fadeLength >= 1.0;
        CrushSettings settings = crushSettings (amount);

        int32_t held = state.crushHold;
        float heldLeft = state.crushHeldLeft;
        float heldRight = state.crushHeldRight;
        for (int i = 0; i < n; ++i)
        {
            // The crush grows from nothing after a strike: with a 50 ms fade at 48000 Hz, 1200
            // samples in it stands at half the amount.
            if (fading && i % 16 == 0)
                settings = crushSettings ((float) std::min ((i + state.samplesSinceStrike) / fadeLength, 1.0) * amount);

            // Capturing sets the count to 0, so each value lasts hold + 1 samples: 11 for a hold
            // of 10, and 1 for a hold of 0.
            if (held >= settings.hold)
            {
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

    void distance (PadChannelState& state, float amount, float sampleRate, float* left, float* right, int n) noexcept
    {
        // The amount lowers the cutoff by up to three octaves, from 20000 Hz at 0 to 2500 Hz at 1.
        const float cutoff = 20000.0f * std::exp2 (-3.0f * amount);
        setFilter (state.distanceLeft, cutoff, 1.4144272f, sampleRate);
        setFilter (state.distanceRight, cutoff, 1.4144272f, sampleRate);
        for (int i = 0; i < n; ++i)
        {
            left[i] = filterTick (state.distanceLeft, left[i]).lowPass;
            right[i] = filterTick (state.distanceRight, right[i]).lowPass;
        }
        flushTinyStates (state.distanceLeft);
        flushTinyStates (state.distanceRight);
    }
}

void processPadChain (PadChannelState& state, const PadParams& params, float sampleRate,
                      float* left, float* right, int n) noexcept
{
    const float driveAmount = params.values[Kind::drive];
    const float crushAmount = params.values[Kind::crush];
    const float distanceAmount = params.values[Kind::distance];

    if (driveAmount > 0.001f && n > 0)
        drive (driveAmount, left, right, n);
    if (crushAmount > 0.001f && n > 0)
        crush (state, crushAmount, params.values[Kind::crushFade], sampleRate, left, right, n);
    // Advanced after the crush, which adds its own index to the value at the chunk's start, and
    // even when the crush is off, so the fade keeps time.
    state.samplesSinceStrike += n;
    if (distanceAmount > 0.01f)
        distance (state, distanceAmount, sampleRate, left, right, n);
}

#include "engine/reverb/SharedReverb.h"

#include "engine/FiniteSamples.h"
#include "engine/models/ModelMath.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>
#include <xsimd/xsimd.hpp>

namespace odachron
{

void SharedReverb::prepare (float newSampleRate, const ReverbSettings& settings)
{
    sampleRate = newSampleRate;
    // setSampleRate snaps the reverb's smoothed gains to their targets, so set the targets first.
    reverb.setParameters (settings.reverbParameters());
    reverb.setSampleRate (sampleRate);
    gateAttackCoef = std::exp (-1.0f / (0.001f * sampleRate));
    gateReleaseCoef = std::exp (-1.0f / (0.03f * sampleRate));
    echoSamples = (int32_t) std::ceil (ReverbSettings::longestEchoSeconds() * sampleRate);
    reset();
}

void SharedReverb::reset()
{
    reverb.reset();
    asleep = true;
    gateEnvelope = 1.0f;
    reverbPeak = 0.0f;
    gateSamplesLeft = 0;
    windowPosition = 0;
    windowPeak = lastWindowPeak = 0.0f;
    windowQuiet = true;
    samplesSinceInput = 0;
}

void SharedReverb::holdGate (float milliseconds)
{
    gateSamplesLeft = std::max (gateSamplesLeft, modelMath::sampleCount (milliseconds * 0.001f * sampleRate));
}

void SharedReverb::process (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                            const ReverbSettings& settings) noexcept
{
    if (! reverbEnabled)
    {
        reverbPeak = windowPeak = lastWindowPeak = 0.0f;
        return;
    }
    if (sendTap != nullptr)
    {
        sendTap->take (sendLeft, sendRight, n);
        return;
    }

    reverb.setParameters (settings.reverbParameters());
    float peak = 0.0f;
    for (int start = 0; start < n;)
    {
        const int length = std::min (n - start, (int) (quietWindow - windowPosition));
        peak = std::max (peak, processWithinWindow (sendLeft + start, sendRight + start, length,
                                                    outLeft + start, outRight + start, settings.gateMs,
                                                    settings.returnGain));
        start += length;
        windowPosition += length;
        if (windowPosition == quietWindow)
            endWindow();
    }
    reverbPeak = peak;
}

namespace
{
    using Floats = xsimd::batch<float, xsimd::sse2>;

    /** Bit i set where sample i or either channel of the four from there is not zero (or not a number). */
    inline int nonZeroMask (const float* left, const float* right, int i) noexcept
    {
        const Floats zero (0.0f);
        const auto nonZero = (Floats::load_unaligned (left + i) != zero) | (Floats::load_unaligned (right + i) != zero);
        return _mm_movemask_ps (nonZero); // a bit per lane: xsimd 8.1 has no form of it
    }

    /** The first sample where either channel is not zero; n when there is none. */
    int firstNonZero (const float* left, const float* right, int n) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
            if (const int mask = nonZeroMask (left, right, i); mask != 0)
                return i + __builtin_ctz ((unsigned) mask);
        for (; i < n; ++i)
            if (left[i] != 0.0f || right[i] != 0.0f)
                return i;
        return n;
    }

    /** The last sample where either channel is not zero, from first (which is such a sample) on. */
    int lastNonZero (const float* left, const float* right, int first, int n) noexcept
    {
        int i = n - 1;
        for (; i - 3 > first; i -= 4)
            if (const int mask = nonZeroMask (left, right, i - 3); mask != 0)
                return i - 3 + (31 - __builtin_clz ((unsigned) mask));
        for (; i > first; --i)
            if (left[i] != 0.0f || right[i] != 0.0f)
                return i;
        return first;
    }
}

float SharedReverb::processWithinWindow (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                                         float gateMs, float returnGain) noexcept
{
    const int firstInput = firstNonZero (sendLeft, sendRight, n);
    const bool hasInput = firstInput < n;
    const int lastInput = hasInput ? lastNonZero (sendLeft, sendRight, firstInput, n) : n - 1;
    samplesSinceInput = hasInput ? n - 1 - lastInput : std::min (samplesSinceInput + n, echoSamples);

    // Asleep, the delay lines are clear and turn the silence before the first input into
    // silence, so the reverb starts there: when it wakes does not depend on the call sizes.
    const int from = asleep ? firstInput : 0;
    if (hasInput)
        asleep = false;
    if (! asleep)
        reverb.processStereo (sendLeft + from, sendRight + from, n - from);
    if (! asleep && ! finiteSamples::allFinite (sendLeft + from, sendRight + from, n - from))
    {
        // A sample that is not a number would circulate in the delay lines for ever.
        reverb.reset();
        asleep = true;
        std::fill_n (sendLeft, n, 0.0f);
        std::fill_n (sendRight, n, 0.0f);
    }

    const bool gated = gateMs >= 1.0f;
    float envelope = gateEnvelope;
    int32_t held = gateSamplesLeft;
    float peak = 0.0f;
    float wetPeak = 0.0f;
    // With the gate's target the same all block long and the envelope already on it, the
    // envelope stays exactly there: the gain is one constant and the loop has no chain.
    const bool openAllBlock = ! gated || held >= n;
    const bool closedAllBlock = gated && held <= 0;
    const float steadyTarget = openAllBlock ? 1.0f : 0.0f;
    if ((openAllBlock || closedAllBlock) && envelope == steadyTarget)
    {
        const float g = envelope * returnGain;
        const auto steadyReturn = reverb.currentKernels().steadyReturn;
        const int vectorEnd = steadyReturn != nullptr ? steadyReturn (sendLeft, sendRight, n, outLeft, outRight, g, wetPeak, peak) : 0;
        for (int i = vectorEnd; i < n; ++i)
        {
            wetPeak = std::max (wetPeak, std::max (std::abs (sendLeft[i]), std::abs (sendRight[i])));
            const float wetL = sendLeft[i] * g;
            const float wetR = sendRight[i] * g;
            outLeft[i] += wetL;
            outRight[i] += wetR;
            peak = std::max (peak, std::max (std::abs (wetL), std::abs (wetR)));
        }
        if (held > 0)
            held = std::max (held - n, 0);
    }
    else for (int i = 0; i < n; ++i)
    {
        wetPeak = std::max (wetPeak, std::max (std::abs (sendLeft[i]), std::abs (sendRight[i])));
        const float target = (! gated || held > 0) ? 1.0f : 0.0f;
        if (held > 0)
            --held;
        const float coef = target > envelope ? gateAttackCoef : gateReleaseCoef;
        envelope = (envelope - target) * coef + target;
        const float g = envelope * returnGain;
        const float wetL = sendLeft[i] * g;
        const float wetR = sendRight[i] * g;
        outLeft[i] += wetL;
        outRight[i] += wetR;
        peak = std::max (peak, std::max (std::abs (wetL), std::abs (wetR)));
    }
    if (! (wetPeak < sleepLevel))
        windowQuiet = false;
    gateEnvelope = envelope;
    gateSamplesLeft = held;
    windowPeak = std::max (windowPeak, peak);
    return peak;
}

void SharedReverb::endWindow() noexcept
{
    if (windowQuiet && samplesSinceInput >= echoSamples && ! asleep)
    {
        reverb.reset();
        asleep = true;
    }
    lastWindowPeak = windowPeak;
    windowPeak = 0.0f;
    windowQuiet = true;
    windowPosition = 0;
}

} // namespace odachron

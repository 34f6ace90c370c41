/*
 * Runs a send pair through the stereo reverb in place, then adds it into the outputs under a gate
 * gain and meters the result. process cuts each call wherever a fixed-length window ends, so sleep
 * is decided at the same places in the stream however the calls are sized. processWithinWindow
 * does the audio work and notes how loud the window was; endWindow acts on that. prepare must come
 * before process, because it derives the gate coefficients and echo length from the sample rate.
 * holdGate only raises a countdown, which processing runs down.
 */
#include "engine/SharedReverb.h"

#include "engine/ModelMath.h"

#include <algorithm>
#include <cmath>

juce::Reverb::Parameters SharedReverb::parametersFor (float size) noexcept
{
    juce::Reverb::Parameters p;
    // Size 0..1 becomes room size 0.3..0.98. With no dry level the send pair comes back purely
    // wet.
    p.roomSize = size * 0.68f + 0.3f;
    p.damping = 0.45f;
    p.wetLevel = 0.33f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

void SharedReverb::prepare (float newSampleRate, float roomSize)
{
    sampleRate = newSampleRate;
    // setSampleRate snaps the reverb's smoothed gains to their targets, so set the targets first.
    reverb.setParameters (parametersFor (roomSize));
    reverb.setSampleRate (sampleRate);
    // The envelope's gap to its target shrinks to 1/e in 1 ms when opening and in 30 ms when
    // closing; at 48000 Hz the coefficients are about 0.979 and 0.9993.
    gateAttackCoef = std::exp (-1.0f / (0.001f * sampleRate));
    gateReleaseCoef = std::exp (-1.0f / (0.03f * sampleRate));
    echoSamples = (int32_t) std::ceil (longestEchoSeconds * sampleRate);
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
    // Taking the larger count means a short hold cannot cut off a longer one still running.
    gateSamplesLeft = std::max (gateSamplesLeft, modelMath::sampleCount (milliseconds * 0.001f * sampleRate));
}

void SharedReverb::process (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                            float size, float gateMs, float returnGain) noexcept
{
    if (! reverbEnabled)
    {
        reverbPeak = windowPeak = lastWindowPeak = 0.0f;
        return;
    }

    reverb.setParameters (parametersFor (size));
    float peak = 0.0f;
    for (int start = 0; start < n;)
    {
        // A call may end inside a window, which the next call then continues from windowPosition.
        const int length = std::min (n - start, (int) (quietWindow - windowPosition));
        peak = std::max (peak, processWithinWindow (sendLeft + start, sendRight + start, length,
                                                    outLeft + start, outRight + start, gateMs, returnGain));
        start += length;
        windowPosition += length;
        if (windowPosition == quietWindow)
            endWindow();
    }
    reverbPeak = peak;
}

float SharedReverb::processWithinWindow (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                                         float gateMs, float returnGain) noexcept
{
    const auto isInput = [sendLeft, sendRight] (int i) { return sendLeft[i] != 0.0f || sendRight[i] != 0.0f; };
    int firstInput = 0;
    while (firstInput < n && ! isInput (firstInput))
        ++firstInput;
    const bool hasInput = firstInput < n;
    int lastInput = n - 1;
    while (lastInput > firstInput && ! isInput (lastInput))
        --lastInput;
    // With 64 samples and the last input at index 50 this gives 13. Through silence it adds up,
    // and the cap stops it growing without end while still meeting endWindow's test.
    samplesSinceInput = hasInput ? n - 1 - lastInput : std::min (samplesSinceInput + n, echoSamples);

    // Asleep, the delay lines are clear and turn the silence before the first input into
    // silence, so the reverb starts there: when it wakes does not depend on the call sizes.
    const int from = asleep ? firstInput : 0;
    if (hasInput)
        asleep = false;
    if (! asleep)
        reverb.processStereo (sendLeft + from, sendRight + from, n - from);

    // gateMs only switches the gate on or off here; how long it stays open comes from holdGate's
    // countdown.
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
        for (int i = 0; i < n; ++i)
        {
            wetPeak = std::max (wetPeak, std::max (std::abs (sendLeft[i]), std::abs (sendRight[i])));
            const float wetL = sendLeft[i] * g;
            const float wetR = sendRight[i] * g;
            outLeft[i] += wetL;
            outRight[i] += wetR;
            peak = std::max (peak, std::max (std::abs (wetL), std::abs (wetR)));
        }
        // The hold runs down even with the gate off, just as in the loop below.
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
    // This peak is taken before the gate and return gain, so a closed gate does not make a ringing
    // reverb look quiet.
    if (! (wetPeak < sleepLevel))
        windowQuiet = false;
    gateEnvelope = envelope;
    gateSamplesLeft = held;
    windowPeak = std::max (windowPeak, peak);
    return peak;
}

void SharedReverb::endWindow() noexcept
{
    // A quiet window alone is not enough: recent input may still be travelling through the delay
    // lines towards its first echo.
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

#include "engine/SharedReverb.h"

#include "engine/ModelMath.h"

#include <algorithm>
#include <cmath>

juce::Reverb::Parameters SharedReverb::parametersFor (float size) noexcept
{
    juce::Reverb::Parameters p;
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
    gateAttackCoef = std::exp (-1.0f / (0.001f * sampleRate));
    gateReleaseCoef = std::exp (-1.0f / (0.03f * sampleRate));
    reset();
}

void SharedReverb::reset()
{
    reverb.reset();
    asleep = true;
    gateEnvelope = 1.0f;
    reverbPeak = 0.0f;
    gateSamplesLeft = 0;
}

void SharedReverb::holdGate (float milliseconds)
{
    gateSamplesLeft = std::max (gateSamplesLeft, modelMath::sampleCount (milliseconds * 0.001f * sampleRate));
}

void SharedReverb::process (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                            float size, float gateMs, float returnGain) noexcept
{
    if (! reverbEnabled)
    {
        reverbPeak = 0.0f;
        return;
    }

    reverb.setParameters (parametersFor (size));
    bool silentInput = true;
    for (int i = 0; i < n && silentInput; ++i)
        silentInput = sendLeft[i] == 0.0f && sendRight[i] == 0.0f;
    if (! silentInput)
        asleep = false;
    if (n > 0 && ! asleep)
        reverb.processStereo (sendLeft, sendRight, n);

    const bool gated = gateMs >= 1.0f;
    float envelope = gateEnvelope;
    int32_t held = gateSamplesLeft;
    float peak = 0.0f;
    float wetPeak = 0.0f;
    for (int i = 0; i < n; ++i)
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
    if (silentInput && ! asleep && wetPeak < sleepLevel)
    {
        reverb.reset();
        asleep = true;
    }
    gateEnvelope = envelope;
    gateSamplesLeft = held;
    reverbPeak = peak;
}

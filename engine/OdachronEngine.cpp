#include "engine/OdachronEngine.h"

#include <algorithm>

OdachronEngine::OdachronEngine (juce::int64 seed) : random (seed) {}

void OdachronEngine::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    sharedReverb.prepare (sampleRate, reverbSize);
    reset();
}

void OdachronEngine::reset()
{
    sharedReverb.reset();
}

void OdachronEngine::updateParameters (juce::AudioProcessorValueTreeState&) {}

void OdachronEngine::triggerPad (int, int, bool, float, float) {}

void OdachronEngine::releasePad (int pad)
{
    stopRoll (pad);
}

void OdachronEngine::stopRoll (int) {}

void OdachronEngine::setTempo (double bpm)
{
    tempo = std::clamp (bpm, 20.0, 400.0);
}

void OdachronEngine::render (EngineOutputs&, int) {}

bool OdachronEngine::isActive()
{
    return sharedReverb.reverbPeak > 2.0e-5f;
}

#include "plugin/KitProcessor.h"

#include "engine/HitRenderer.h"

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    return renderSingleHit (kit, valueTreeState, pad, withReverb, sampleRate, maxSeconds);
}

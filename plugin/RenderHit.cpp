#include "plugin/KitProcessor.h"

#include "engine/render/HitRenderer.h"
#include "plugin/TreeParameterValues.h"

void KitProcessor::renderHitPair (int pad, double sampleRate, double maxSeconds, HitPair& into)
{
    const TreeParameterValues values { valueTreeState };
    ::renderHitPair (*makeEngine (kOfflineSeed), values, pad, sampleRate, maxSeconds, into);
}

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    const TreeParameterValues values { valueTreeState };
    return renderSingleHit (*makeEngine (kOfflineSeed), values, pad, withReverb, sampleRate, maxSeconds);
}

#include "plugin/KitProcessor.h"

#include "engine/HitRenderer.h"
#include "plugin/TreeParameterValues.h"

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    auto offlineEngine = kit.engineFactory (kOfflineSeed);
    return renderSingleHit (*offlineEngine, TreeParameterValues { valueTreeState }, pad, withReverb, sampleRate,
                            maxSeconds);
}

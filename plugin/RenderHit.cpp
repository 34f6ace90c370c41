#include "plugin/KitProcessor.h"

#include "engine/render/HitRenderer.h"
#include "plugin/TreeParameterValues.h"

namespace odachron
{

void KitProcessor::renderHitPreview (int pad, double sampleRate, double maxSeconds, double shownPerDry, HitPreview& into)
{
    const TreeParameterValues values { valueTreeState };
    odachron::renderHitPreview (*makeEngine (offlineSeed), values, pad, sampleRate, maxSeconds, shownPerDry, into);
}

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    const TreeParameterValues values { valueTreeState };
    return renderSingleHit (*makeEngine (offlineSeed), values, pad, withReverb, sampleRate, maxSeconds);
}

} // namespace odachron

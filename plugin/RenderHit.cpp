/*
 * Renders one pad's hit offline, as a preview or as audio, on an engine obtained from makeEngine
 * with the fixed kOfflineSeed, reading the current parameters through a TreeParameterValues
 * adapter.
 */
#include "plugin/KitProcessor.h"

#include "engine/render/HitRenderer.h"
#include "plugin/TreeParameterValues.h"

void KitProcessor::renderHitPreview (int pad, double sampleRate, double maxSeconds, double shownPerDry, HitPreview& into)
{
    // The leading :: below reaches the free function; this method hides its name.
    const TreeParameterValues values { valueTreeState };
    ::renderHitPreview (*makeEngine (kOfflineSeed), values, pad, sampleRate, maxSeconds, shownPerDry, into);
}

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    const TreeParameterValues values { valueTreeState };
    return renderSingleHit (*makeEngine (kOfflineSeed), values, pad, withReverb, sampleRate, maxSeconds);
}

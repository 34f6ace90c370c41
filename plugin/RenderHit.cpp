#include "plugin/KitProcessor.h"

#include "engine/HitRenderer.h"
#include "plugin/TreeParameterValues.h"

std::vector<float> KitProcessor::parameterSnapshot() const
{
    std::vector<float> values;
    for (auto* parameter : getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void KitProcessor::renderHitPair (int pad, double sampleRate, double maxSeconds, HitPair& into)
{
    const TreeParameterValues values { valueTreeState };
    ::renderHitPair (*kit.engineFactory (kOfflineSeed), values, pad, sampleRate, maxSeconds, into);
}

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    const TreeParameterValues values { valueTreeState };
    if (withReverb)
    {
        auto pair = ::renderHitPair (*kit.engineFactory (kOfflineSeed), values, pad, sampleRate, maxSeconds);
        pendingDryHit = DryHit { pad, sampleRate, maxSeconds, parameterSnapshot(), std::move (pair.dry) };
        return std::move (pair.withReverb);
    }

    auto pending = std::move (pendingDryHit);
    pendingDryHit.reset();
    if (pending && pending->pad == pad && pending->sampleRate == sampleRate && pending->maxSeconds == maxSeconds
        && pending->parameters == parameterSnapshot())
        return std::move (pending->buffer);
    return renderSingleHit (*kit.engineFactory (kOfflineSeed), values, pad, false, sampleRate, maxSeconds);
}

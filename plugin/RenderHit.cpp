#include "plugin/KitProcessor.h"

juce::AudioBuffer<float> KitProcessor::renderHit (int, bool, double, double)
{
    return juce::AudioBuffer<float> (2, 0);
}

#include "plugin/TreeParameterValues.h"

#include "engine/KitEngine.h"

void KitEngine::updateParameters (juce::AudioProcessorValueTreeState& state)
{
    updateParameters (TreeParameterValues { state });
}

/*
 * Implements KitEngine's tree overload by wrapping the tree in a temporary adapter.
 */
#include "plugin/TreeParameterValues.h"

#include "engine/KitEngine.h"

namespace odachron
{

void KitEngine::updateParameters (juce::AudioProcessorValueTreeState& state)
{
    updateParameters (TreeParameterValues { state });
}

} // namespace odachron

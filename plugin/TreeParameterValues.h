#pragma once

#include "engine/parameters/ParameterValues.h"
#include "plugin/ParameterChangeCounts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace odachron
{

/** The plug-in's parameter tree as the engine reads it: the adapter between the two layers.
    With the tree's change counts, an engine's snapshot reads only what changed. */
class TreeParameterValues : public ParameterValues
{
public:
    explicit TreeParameterValues (juce::AudioProcessorValueTreeState& treeToRead,
                                  const ParameterChangeCounts* treeChanges = nullptr)
        : tree (treeToRead), changes (treeChanges) {}

    std::atomic<float>* find (const char* id) const override { return tree.getRawParameterValue (id); }

    const std::atomic<uint32_t>* changeCount (const char* id) const override
    {
        return changes != nullptr ? changes->countOf (id) : nullptr;
    }

private:
    juce::AudioProcessorValueTreeState& tree;
    const ParameterChangeCounts* changes;
};

} // namespace odachron

#pragma once

#include "engine/parameters/ParameterValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's parameter tree as the engine reads it: the adapter between the two layers. */
class TreeParameterValues : public ParameterValues
{
public:
    explicit TreeParameterValues (juce::AudioProcessorValueTreeState& treeToRead) : tree (treeToRead) {}

    std::atomic<float>* find (const char* id) const override { return tree.getRawParameterValue (id); }

private:
    juce::AudioProcessorValueTreeState& tree;
};

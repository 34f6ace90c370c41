#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The whole parameter list in host order: each pad's sound and fixed parameters, then the master ones. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

#pragma once

#include "kit/KitTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Renders one full-velocity hit of pad, Living off and no roll, with a fresh engine made by
    the kit's factory with a fixed seed, so equal parameters always give equal samples. Applies
    the output level and soft clip, trims the silent end and fades the last 64 samples. */
juce::AudioBuffer<float> renderSingleHit (const KitDefinition& kit, juce::AudioProcessorValueTreeState& state,
                                          int pad, bool withReverb, double sampleRate, double maxSeconds);

/** The seed of every offline rendering. */
constexpr juce::int64 kOfflineSeed = 24301;

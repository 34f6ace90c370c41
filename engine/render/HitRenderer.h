#pragma once

#include "engine/KitEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Renders one full-velocity hit of pad, Living off and no roll, with engine, which must be
    fresh from the kit's factory with the fixed seed kOfflineSeed, so equal parameters always
    give equal samples. Reads the parameters (and the output level) from values. Applies the
    output level and soft clip, trims the silent end and fades the last 64 samples. */
juce::AudioBuffer<float> renderSingleHit (KitEngine& engine, const ParameterValues& values,
                                          int pad, bool withReverb, double sampleRate, double maxSeconds);

/** The editor's preview pair from one rendering: the hit with its reverb, and the same hit
    without, each sample for sample what renderSingleHit gives with and without the reverb (the
    voices and the pad's chain do not depend on the reverb; the dry pair stops where a rendering
    without the reverb would). */
struct HitPair
{
    juce::AudioBuffer<float> withReverb;
    juce::AudioBuffer<float> dry;
};

HitPair renderHitPair (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate, double maxSeconds);

/** The same pair rendered into pair's buffers, whose memory it reuses where they are large
    enough: what a caller that renders pair after pair keeps, so that only its first rendering
    allocates (and touches fresh memory). */
void renderHitPair (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate, double maxSeconds,
                    HitPair& pair);

/** The seed of every offline rendering. */
constexpr juce::int64 kOfflineSeed = 24301;

#pragma once

#include "engine/KitEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace odachron
{

/** Renders one full-velocity hit of pad, Living off and no roll, with engine, which must be
    fresh from the kit's factory with the fixed seed offlineSeed, so equal parameters always
    give equal samples. Reads the parameters (and the output level) from values. Applies the
    output level and soft clip, trims the silent end and fades the last 64 samples. */
juce::AudioBuffer<float> renderSingleHit (KitEngine& engine, const ParameterValues& values,
                                          int pad, bool withReverb, double sampleRate, double maxSeconds);

/** What the editor's wave view shows of a hit, from one rendering: the start of the hit with
    its reverb, that hit's length and loudest sample, and the length of the hit without the
    reverb, each what renderSingleHit gives with and without the reverb (the voices and the pad's
    chain do not depend on the reverb; the dry hit stops where a rendering without the reverb
    would). Of the hit with its reverb only the start that the view draws is kept: the rest of
    the tail is rendered, measured and let go a block at a time. */
struct HitPreview
{
    /** The first frames of the hit with its reverb, sample for sample: at least
        min (withReverbSamples, int (shownPerDry x drySamples) + 1) of them, at most all. */
    juce::AudioBuffer<float> start;
    int withReverbSamples = 0;
    int drySamples = 0;
    float peak = 0.0f; // the largest magnitude of any sample of the hit with its reverb
};

/** How many threads a preview renders on: with two, the engine's voices and chains on a helper
    and, whenever it waits for a block nobody renders, on the caller's, and the reverb, the
    output stage and the measuring on the caller's (the samples are the same). */
enum class PreviewThreads
{
    one,
    two
};

/** Renders the preview of pad's hit into preview, whose buffer's memory it reuses where it is
    large enough: a caller that renders preview after preview allocates only for the first.
    shownPerDry (0 or more) tells how much of the start to keep: that many times the dry hit's
    length. With two threads, renders on one besides the caller's for the call's length (one
    where the caller may run on a single core only or no thread can be started). */
void renderHitPreview (KitEngine& engine, const ParameterValues& values, int pad, double sampleRate,
                       double maxSeconds, double shownPerDry, HitPreview& preview,
                       PreviewThreads threads = PreviewThreads::two);

/** The seed of every offline rendering. */
constexpr juce::int64 offlineSeed = 24301;

} // namespace odachron

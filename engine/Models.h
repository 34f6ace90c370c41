#pragma once

#include "engine/PadParams.h"
#include "engine/Voice.h"

#include <juce_core/juce_core.h>

/** What a hit hands to a model's set-up: the variation and velocity of this player. */
struct HitShape
{
    float pitchOffset = 0.0f;    // semitones: transposition, Living pitch and the player's detune
    float envelopeScale = 1.0f;  // 2^(envelope jitter)
    float toneJitter = 0.0f;
    float brightness = 1.0f;     // 0.5 + 0.5 x velocity
};

/** The engine context a model needs: sample rate, tempo and the shared random source. */
struct ModelContext
{
    float sampleRate;
    double tempo;
    juce::Random& random;
};

// Set-up of a freshly initialised voice; each returns the model's gain.
float setUpMembrane (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context);
float setUpWoodClick (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context);
float setUpImpact (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context);
float setUpSwell (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context);

/** One sample of a model: the stereo value and whether the model has decayed. */
struct ModelSample
{
    float left = 0.0f;
    float right = 0.0f;
    bool ended = false;
};

// Per-sample rendering at sample index n of the voice (n = age before it was counted up).
ModelSample renderStruckSample (Voice& v, int32_t n, juce::Random& random) noexcept; // membrane, woodClick
ModelSample renderImpactSample (Voice& v, int32_t n, juce::Random& random) noexcept;
ModelSample renderSwellSample (Voice& v, int32_t n, float sampleRate, juce::Random& random) noexcept;

/** Adds n samples of an active voice into its pad's buffers; clears active when it ends. */
void renderVoice (Voice& v, float* left, float* right, int n, float sampleRate, juce::Random& random) noexcept;

/** Resets every field of a voice for a new hit of pad with model. */
void initialiseVoice (Voice& v, int pad, SynthModel model) noexcept;

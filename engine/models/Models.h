#pragma once

#include "engine/parameters/PadParams.h"
#include "engine/filters/Svf.h"
#include "engine/voices/Voice.h"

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

/** Resets every field of a voice for a new hit of pad with model. */
inline void initialiseVoice (Voice& v, int pad, SynthModel model) noexcept
{
    v = Voice {};
    v.pad = pad;
    v.model = model;
    v.active = true;
}

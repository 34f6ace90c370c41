/*
 * Holds everything one hit needs between chunks, so the kernels can stop and resume it at any
 * chunk boundary. initialiseVoice assigns a fresh Voice, which makes the defaults here the
 * starting state of each hit.
 */
#pragma once

#include "engine/filters/SvfState.h"
#include "engine/voices/VoiceKernelState.h"
#include "kit/KitTypes.h"

#include <array>
#include <cstdint>

/* Must not exceed VoiceKernelState::lanes (8), as the kernels give each partial a lane of its own. */
constexpr int kMaxPartials = 6;

/** One sounding (or waiting) hit of one player, with the synthesis state of its model. */
struct Voice
{
    int32_t pad = -1;
    SynthModel model = SynthModel::membrane;
    /* The voice kernel clears this when the voice ends. */
    bool active = false;
    int32_t delaySamples = 0;
    int32_t age = 0;
    float gain = 0.0f;
    float panLeft = 1.0f;
    float panRight = 1.0f;
    float releaseEnvelope = 1.0f;
    float releaseCoef = 1.0f;

    /* Phase and amplitude are copied back from the kernel's lanes after each chunk. */
    std::array<double, kMaxPartials> phase {};
    std::array<float, kMaxPartials> partialFreq {};
    std::array<float, kMaxPartials> partialGain {};
    std::array<float, kMaxPartials> partialAmp {};
    std::array<float, kMaxPartials> partialDecay {};
    int32_t partialCount = 0;
    float glideSemitones = 0.0f;
    float glideSamples = 1.0f;
    int32_t attackSamples = 0;
    float noiseLevel = 0.0f;
    float noiseEnvelope = 0.0f;
    float noiseDecay = 0.0f;
    float thumpLevel = 0.0f;
    float thumpEnvelope = 0.0f;
    float thumpDecay = 0.0f;
    SvfState noiseFilter;
    SvfState thumpFilter;
    SvfState riserFilterA;
    SvfState riserFilterB;
    float sweepStart = 0.0f;
    float sweepEnd = 0.0f;
    float sweepSamples = 1.0f;
    float boomLevel = 0.0f;
    int32_t swellLength = 1;
    float swellPower = 1.0f;
    float swellCutoff = 4000.0f;
    float riserLevel = 0.0f;
    float hitLevel = 0.0f;
    float riserStart = 0.0f;
    float riserEnd = 0.0f;
    bool reverse = false;

    /* The braces zero it, which tells the kernels to build their lanes anew. */
    VoiceKernelState kernel {};
};

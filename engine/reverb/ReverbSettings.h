#pragma once

#include "engine/parameters/MasterValues.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** The delay tunings of the shared reverb's freeverb design, in samples at 44.1 kHz. */
namespace reverbTunings
{
    inline constexpr short combs[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    inline constexpr short allPasses[] { 556, 441, 341, 225 };
    inline constexpr int stereoSpread = 23; // the right channel's lines are this much longer
}

/** What the shared reverb plays with: its part of the master values, the fixed voicing of the
    freeverb they set, and how long an echo can take to come out. */
struct ReverbSettings
{
    float size = MasterValues::defaults()[common::Master::reverbSize];         // 0..1
    float gateMs = MasterValues::defaults()[common::Master::reverbGate];       // 0 (below 1) = no gate
    float returnGain = MasterValues::defaults()[common::Master::reverbReturn]; // 0..1

    static ReverbSettings of (const MasterValues& master) noexcept
    {
        return { master[common::Master::reverbSize], master[common::Master::reverbGate],
                 master[common::Master::reverbReturn] };
    }

    juce::Reverb::Parameters reverbParameters() const noexcept
    {
        juce::Reverb::Parameters p;
        p.roomSize = size * 0.68f + 0.3f;
        p.damping = 0.45f;
        p.wetLevel = 0.33f;
        p.dryLevel = 0.0f;
        p.width = 1.0f;
        p.freezeMode = 0.0f;
        return p;
    }

    /** Samples at 44.1 kHz of the longest way through the delay lines: the right channel's
        longest comb, then its four all-pass stages (3295). */
    static constexpr int longestEchoSamplesAt44k() noexcept
    {
        int longest = 0;
        for (const short comb : reverbTunings::combs)
            longest = std::max (longest, comb + reverbTunings::stereoSpread);
        for (const short allPass : reverbTunings::allPasses)
            longest += allPass + reverbTunings::stereoSpread;
        return longest;
    }

    /** The longest echo, rounded up to a whole millisecond (75 ms): until the send has been
        silent this long, a quiet return may only mean that the first echoes are still on
        their way. The delay lines scale with the sample rate and round down, so this holds at
        every rate. */
    static constexpr float longestEchoSeconds() noexcept
    {
        constexpr int samples = longestEchoSamplesAt44k();
        constexpr int milliseconds = (samples * 1000 + 44099) / 44100;
        return (float) milliseconds / 1000.0f;
    }
};

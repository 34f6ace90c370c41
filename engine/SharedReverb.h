#pragma once

#include "engine/StereoReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The stereo reverb every kit shares, with a hit-driven gate and a peak meter. */
class SharedReverb
{
public:
    /** Prepares for a sample rate, starting the reverb at the settings process() will apply for
        roomSize (0..1), so nothing ramps in from the reverb's own defaults. Then resets. */
    void prepare (float newSampleRate, float roomSize);
    void reset();

    /** Keeps the gate open for at least this many milliseconds from now. */
    void holdGate (float milliseconds);

    /** Turns the send pair into the wet signal and adds it, gated, into outLeft and outRight. */
    void process (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                  float size, float gateMs, float returnGain) noexcept;

    static juce::Reverb::Parameters parametersFor (float size) noexcept;

    bool reverbEnabled = true;
    StereoReverb reverb;
    float sampleRate = 48000.0f;
    float gateEnvelope = 1.0f;
    float gateAttackCoef = 0.0f;
    float gateReleaseCoef = 0.0f;
    float reverbPeak = 0.0f;
    int32_t gateSamplesLeft = 0;

    /** Wet level under which a reverb fed only silence goes to sleep: its delay lines would
        otherwise settle into a limit cycle near -110 dB and never fall silent. */
    static constexpr float sleepLevel = 1.0e-5f;

    /** The delay lines are clear and stay so until the send carries signal again. */
    bool asleep = true;
};

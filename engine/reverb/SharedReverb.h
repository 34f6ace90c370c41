#pragma once

#include "engine/reverb/ReverbSettings.h"
#include "engine/reverb/StereoReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace odachron
{

/** The stereo reverb every kit shares, with a hit-driven gate and a peak meter. */
class SharedReverb
{
public:
    /** Prepares for a sample rate, starting the reverb at the settings process() will apply,
        so nothing ramps in from the reverb's own defaults. Then resets. */
    void prepare (float newSampleRate, const ReverbSettings& settings);
    void reset();

    /** Keeps the gate open for at least this many milliseconds from now. */
    void holdGate (float milliseconds);

    /** Where process() hands the send instead, when set: a rendering that runs the reverb
        elsewhere (on another thread, with a reverb of its own) gives that one the same calls. */
    struct SendTap
    {
        virtual void take (const float* sendLeft, const float* sendRight, int n) noexcept = 0;

    protected:
        ~SendTap() = default;
    };
    SendTap* sendTap = nullptr;

    /** Turns the send pair into the wet signal and adds it, gated, into outLeft and outRight;
        with a tap, hands the send to it and adds nothing (the reverb stays asleep). */
    void process (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                  const ReverbSettings& settings) noexcept;

    /** Largest gated wet sample over the last complete window and the current one: what
        tells whether the reverb still rings, whatever size the calls to process() had. */
    float recentPeak() const noexcept { return std::max (lastWindowPeak, windowPeak); }

    /** Whether the return is still above level, or echoes of the last input are still on
        their way out of the delay lines. */
    bool isRinging (float level) const noexcept
    {
        return recentPeak() > level || (! asleep && samplesSinceInput < echoSamples);
    }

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

    /** Samples per window, counted from reset, over which the reverb judges its own silence.
        Judged per call instead, a host's tiny blocks would find a single quiet sample at a zero
        crossing and cut the tail short. Matches the concrete engine's chunk, so renders in
        whole chunks judge exactly those chunks. */
    static constexpr int32_t quietWindow = 256;

private:
    /** Processes n samples that lie within one window. Returns their largest gated wet sample. */
    float processWithinWindow (float* sendLeft, float* sendRight, int n, float* outLeft, float* outRight,
                               float gateMs, float returnGain) noexcept;
    void endWindow() noexcept;

    int32_t windowPosition = 0;
    float windowPeak = 0.0f;
    float lastWindowPeak = 0.0f;
    bool windowQuiet = true; // the wet below sleepLevel all window long
    int32_t samplesSinceInput = 0;
    int32_t echoSamples = 0;
};

} // namespace odachron

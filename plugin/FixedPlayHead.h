#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** A play head that reports what it is told: a tempo or none, and, once moved, the position of
    the block being played. The offline renderer and the tests play the processor through it. */
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    FixedPlayHead() = default;
    explicit FixedPlayHead (std::optional<double> bpmToReport) : bpm (bpmToReport) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        auto info = position;
        if (bpm.has_value())
            info.setBpm (*bpm);
        return info;
    }

    /** Reports the transport playing from this sample on. */
    void moveTo (juce::int64 sample, double sampleRate)
    {
        position.setTimeInSamples (sample);
        position.setTimeInSeconds ((double) sample / sampleRate);
        position.setIsPlaying (true);
    }

    std::optional<double> bpm;

private:
    // A host's transport always has a place (JUCE's VST3 host checks it has): until moved, stopped
    // at the start.
    static PositionInfo atTheStart()
    {
        PositionInfo info;
        info.setTimeInSamples (0);
        info.setTimeInSeconds (0.0);
        return info;
    }

    PositionInfo position = atTheStart();
};

#pragma once

#include "editor/KitEditor.h"
#include "editor/Palette.h"

#include <utility>
#include <vector>

/** The waveform of one rendered hit of the selected pad, with its length, tail and peak. */
class KitEditor::WaveView : public juce::Component
{
public:
    WaveView() = default;

    /** withTail is the rendering with the reverb tail, drySamples the length of the one without. */
    void setRendering (const juce::AudioBuffer<float>& withTail, int drySamples, const juce::String& name,
                       juce::Colour colour);
    void paint (juce::Graphics& g) override;

    /** The caption at the right: hit length, reverb tail, peak and a clipping warning. */
    juce::String infoText() const;

    std::vector<std::pair<float, float>> columns; // (min, max) per pixel column
    juce::String padName;
    juce::Colour padColour { Palette::text };
    double shownSeconds = 0.0;
    double hitMs = 0.0;
    double tailMs = 0.0;
    float peakDb = -100.0f;

    static constexpr double sampleRate = 44100.0; // the preview's rendering rate

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
};

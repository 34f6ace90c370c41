#pragma once

#include "editor/KitEditor.h"
#include "editor/Palette.h"
#include "engine/render/HitRenderer.h"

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
    /** The same from a preview rendered with shownPerDry: the figures it measured, the columns
        from the start it kept. */
    void setPreview (const HitPreview& preview, const juce::String& name, juce::Colour colour);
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
    static constexpr double shownPerDry = 1.15;   // the columns span the dry hit and 15 % more

private:
    /** start holds at least the first shown frames of a rendering total frames long. */
    void show (const juce::AudioBuffer<float>& start, int total, int drySamples, float peak,
               const juce::String& name, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
};

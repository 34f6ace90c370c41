#pragma once

#include "editor/KitEditor.h"

#include <functional>

namespace odachron
{

/** One pad of the grid: plays and selects on click, mutes with its "M" button, and shows the
    state the editor's timer gives it. */
class KitEditor::Pad : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Callback = std::function<void (int)>;

    Pad (int index, const PadInfo& info, const juce::String& unitNoun, juce::AudioProcessorValueTreeState& state,
         Callback onPress, Callback onRelease);
    ~Pad() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    const int index;
    const PadInfo info;
    Callback onPress, onRelease;
    juce::TextButton muteButton { "M" };

    // Written by the editor, read when painting
    bool selected = false;
    bool ownOut = false;
    bool busLive = true; // no warning before the first poll
    bool learning = false;
    float flash = 0.0f;
    juce::String noteLine;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pad)
};

} // namespace odachron

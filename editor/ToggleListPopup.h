#pragma once

#include "editor/DrumLookAndFeel.h"
#include "kit/KitTypes.h"

#include <memory>
#include <vector>

/** A title, a column of on/off toggles bound to parameters and an optional explanation; shown
    in a call-out box, which owns it. */
class ToggleListPopup : public juce::Component
{
public:
    ToggleListPopup (juce::AudioProcessorValueTreeState& state, const juce::String& title,
                     const std::vector<ToggleItem>& items, const juce::String& explanation);
    ~ToggleListPopup() override;

    void resized() override;

    int getNumToggles() const noexcept { return (int) toggles.size(); }
    juce::ToggleButton& getToggle (int index) { return *toggles[(size_t) index]; }

private:
    DrumLookAndFeel lookAndFeel; // a call-out box lives on the desktop, outside the editor's look
    juce::Label titleLabel;
    juce::Label explanationLabel;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleListPopup)
};

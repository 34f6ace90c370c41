#pragma once

#include "editor/DrumLookAndFeel.h"
#include "editor/WrappedLabel.h"
#include "kit/plugin/KitDefinition.h"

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

    /** Cuts the toggles loose from their parameters and disables them. */
    void detach();

    int getNumToggles() const noexcept { return (int) toggles.size(); }
    juce::ToggleButton& getToggle (int index) { return *toggles[(size_t) index]; }
    WrappedLabel& getExplanation() { return explanationLabel; }

private:
    DrumLookAndFeel lookAndFeel; // a call-out box lives on the desktop, outside the editor's look
    juce::Label titleLabel;
    WrappedLabel explanationLabel;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleListPopup)
};

/** The toggle-list pop-ups that one component has opened. Its destructor closes those still
    open and detaches them first: a call-out box is deleted only asynchronously, and the
    parameter tree may go right after the editor (a host closing the window, then the plug-in). */
class OpenToggleLists
{
public:
    OpenToggleLists() = default;
    ~OpenToggleLists();

    /** Shows popup in a call-out box on the desktop, pointing at anchor and drawn at its scale. */
    void launch (std::unique_ptr<ToggleListPopup> popup, juce::Component& anchor);

private:
    std::vector<juce::Component::SafePointer<ToggleListPopup>> popups;

    JUCE_DECLARE_NON_COPYABLE (OpenToggleLists)
};

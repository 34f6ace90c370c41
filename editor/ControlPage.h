#pragma once

#include "editor/ToggleListPopup.h"
#include "kit/plugin/KitDefinition.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A panel of knobs, choice boxes and toggles bound to parameters, laid out in rows of titled
    groups from a declarative group list. */
class ControlPage : public juce::Component
{
public:
    using Rows = std::vector<std::vector<GroupSpec>>;

    /** One control of the page with its caption and its attachments. */
    struct PageControl
    {
        ControlSpec spec;
        juce::Label caption;
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::ComboBox> comboBox;
        std::unique_ptr<juce::TextButton> button;        // the toggle of a toggle control
        std::unique_ptr<juce::TextButton> targetsButton; // the Living targets of a knob
        // Declared last so they go first: an attachment must not outlive its widget.
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboBoxAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
    };

    /** Where a group was laid out; what paint draws its panel and title from. */
    struct GroupFrame
    {
        juce::String title;
        juce::Rectangle<int> bounds;
    };

    ControlPage (juce::AudioProcessorValueTreeState& state, Rows rows, juce::Colour colour);
    ~ControlPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const std::vector<std::unique_ptr<PageControl>>& getControls() const noexcept { return controls; }
    const std::vector<GroupFrame>& getGroupFrames() const noexcept { return groupFrames; }

    static constexpr int rowHeight = 136;

private:
    std::unique_ptr<PageControl> makeControl (const ControlSpec& spec);
    void showTargets (const PageControl& control);

    juce::AudioProcessorValueTreeState& state;
    Rows rows;
    juce::Colour colour;
    std::vector<std::unique_ptr<PageControl>> controls;
    std::vector<GroupFrame> groupFrames;
    OpenToggleLists targetPopups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlPage)
};

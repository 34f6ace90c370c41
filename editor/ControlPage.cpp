/*
 * Builds a page of parameter controls from rows of groups and lays them out at fixed sizes. The
 * constructor creates the controls once, in reading order, and binds each widget to its parameter
 * by an attachment. resized() walks the same rows in step with that flat list, places the widgets
 * and records a frame per group; paint() draws panels and titles from those frames, so it shows
 * none until resized() has run. Knobs with targets also get a button that opens a list of toggles.
 */
#include "editor/ControlPage.h"

#include "editor/Palette.h"

ControlPage::ControlPage (juce::AudioProcessorValueTreeState& parameterState, Rows pageRows, juce::Colour pageColour)
    : state (parameterState), rows (std::move (pageRows)), colour (pageColour)
{
    // The order of this list must match the walk in resized(), which pairs specs and controls by
    // position alone.
    for (const auto& row : rows)
        for (const auto& group : row)
            for (const auto& spec : group.controls)
                controls.push_back (makeControl (spec));
}

ControlPage::~ControlPage() = default;

std::unique_ptr<ControlPage::PageControl> ControlPage::makeControl (const ControlSpec& spec)
{
    using Attachments = juce::AudioProcessorValueTreeState;
    auto control = std::make_unique<PageControl>();
    control->spec = spec;

    control->caption.setText (spec.label, juce::dontSendNotification);
    control->caption.setFont (makeFont ("Bold", 10.5f));
    control->caption.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (control->caption);

    if (spec.kind == ControlSpec::knob || spec.kind == ControlSpec::knobWithTargets)
    {
        auto& slider = *(control->slider = std::make_unique<juce::Slider>());
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 88, 18);
        slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        slider.setTooltip (spec.tooltip);
        addAndMakeVisible (slider);
        // The attachment takes range and text functions from the parameter, so none are set on the
        // slider here.
        control->sliderAttachment = std::make_unique<Attachments::SliderAttachment> (state, spec.paramId, slider);
    }
    else if (spec.kind == ControlSpec::choiceBox)
    {
        auto& box = *(control->comboBox = std::make_unique<juce::ComboBox>());
        // The items go in before the attachment is made, so it can select the current one. IDs
        // start at 1 because JUCE uses 0 for no selection.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (spec.paramId)))
            box.addItemList (choice->choices, 1);
        box.setTooltip (spec.tooltip);
        addAndMakeVisible (box);
        control->comboBoxAttachment = std::make_unique<Attachments::ComboBoxAttachment> (state, spec.paramId, box);
    }
    else if (spec.kind == ControlSpec::toggleButton)
    {
        auto& button = *(control->button = std::make_unique<juce::TextButton> (spec.label));
        // Without this a click would leave the toggle state as it was, and the attachment would
        // have no change to pass on.
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonOnColourId, colour.darker (0.2f));
        button.setTooltip (spec.tooltip);
        addAndMakeVisible (button);
        control->buttonAttachment = std::make_unique<Attachments::ButtonAttachment> (state, spec.paramId, button);
    }

    if (spec.kind == ControlSpec::knobWithTargets)
    {
        auto& targets = *(control->targetsButton = std::make_unique<juce::TextButton> ("Targets"));
        targets.setTooltip ("Choose what Living varies on each hit");
        addAndMakeVisible (targets);
        // The raw pointer stays good while the page lives: the control sits on the heap, so
        // growing the controls vector doesn't move it.
        targets.onClick = [this, raw = control.get()] { showTargets (*raw); };
    }
    return control;
}

void ControlPage::showTargets (const PageControl& control)
{
    // Needs a control with a targets button, which is what the launch below refers to; only such a
    // button's click leads here.
    auto popup = std::make_unique<ToggleListPopup> (state, "Living varies, per hit:", control.spec.targets, juce::String());
    targetPopups.launch (std::move (popup), *control.targetsButton);
}

void ControlPage::resized()
{
    // Layout can run many times, so old frames must go or paint would draw them again.
    groupFrames.clear();
    auto control = controls.begin();
    int rowTop = 0;
    for (const auto& row : rows)
    {
        int groupLeft = 6;
        for (const auto& group : row)
        {
            int cursorX = groupLeft;
            for (size_t c = 0; c < group.controls.size(); ++c, ++control)
            {
                auto& pc = **control;
                // Caption and widget share a centre line at cursorX + 42: here -6 + 48, for the
                // slider 2 + 40, the box 3 + 39 and the button 4 + 38.
                pc.caption.setBounds (cursorX - 6, rowTop + 18, 96, 14);
                if (pc.slider != nullptr)
                    pc.slider->setBounds (cursorX + 2, rowTop + 34, 80, 98);
                if (pc.comboBox != nullptr)
                    pc.comboBox->setBounds (cursorX + 3, rowTop + 60, 78, 26);
                if (pc.button != nullptr)
                {
                    pc.caption.setVisible (false); // the button shows the caption as its text
                    pc.button->setBounds (cursorX + 4, rowTop + 60, 76, 26);
                }
                // A plain control takes 84 pixels; targets add 64. The cursor has already moved
                // when the targets button is placed, so it starts 86 pixels from the control's
                // left edge and ends at 144 of the 148.
                cursorX += pc.targetsButton != nullptr ? 148 : 84;
                if (pc.targetsButton != nullptr)
                    pc.targetsButton->setBounds (cursorX - 62, rowTop + 61, 58, 22);
            }
            // Three plain knobs starting at 6 give a frame 252 wide, and the next group starts at
            // 258 + 22 = 280.
            groupFrames.push_back ({ group.title, { groupLeft, rowTop, cursorX - groupLeft, rowHeight } });
            groupLeft = cursorX + 22;
        }
        rowTop += rowHeight;
    }
}

void ControlPage::paint (juce::Graphics& g)
{
    for (const auto& frame : groupFrames)
    {
        const auto& b = frame.bounds;
        g.setColour (Palette::panel);
        // The panel reaches 6 pixels past the frame on both sides, which leaves 10 of the 22
        // between groups, and stops 6 short of the row's height. jmax keeps the size from going
        // negative.
        g.fillRoundedRectangle (juce::Rectangle<int> (b.getX() - 6, b.getY(), juce::jmax (0, b.getWidth() + 12),
                                                      juce::jmax (0, b.getHeight() - 6)).toFloat(), 5.0f);
        g.setColour (colour);
        g.setFont (makeFont ("Bold", 11.5f));
        g.drawText (frame.title, b.getX(), b.getY() + 2, b.getWidth(), 14, juce::Justification::centredLeft, true);
    }
}

// Control pages built from group lists, and the look and feel's knob.
#include "KitEditorRig.h"
#include "editor/DrumLookAndFeel.h"

namespace odachron
{

namespace
{
    using Rect = juce::Rectangle<int>;

    // The tooltip is "tip " plus the label, which the test checks for Tune. kind is an int, so the
    // test can also pass 7, which yields just a caption.
    ControlSpec spec (int kind, const char* id, const char* label)
    {
        return { kind, id, label, juce::String ("tip ") + label, {} };
    }
}

TEST (ControlPage, LaysOutEachKindOfControlInItsGroup)
{
    // Declared before the page so that it is destroyed after it: the page works on its
    // valueTreeState.
    KitProcessor processor;
    auto living = spec (ControlSpec::knobWithTargets, "odaikoLiving", "Living");
    living.targets = { { "odaikoLivPitch", "Pitch" } };
    ControlPage::Rows rows { {
        { "SOUND", { spec (ControlSpec::knob, "odaikoTune", "Tune"), spec (ControlSpec::knob, "odaikoSkin", "Skin"), living } },
        { "MORE",
          { spec (ControlSpec::choiceBox, "odaikoRoll", "Roll"), spec (ControlSpec::toggleButton, "odaikoLivTone", "Tone"),
            spec (ControlSpec::choiceBox, "odaikoBody", "Not a choice"), spec (7, "odaikoStick", "Caption only") } },
    } };
    ControlPage page (processor.valueTreeState, rows, juce::Colours::orange);
    page.setBounds (0, 0, 1060, 272);

    // Two knobs and a Living knob make 84 + 84 + 148 px; the next group starts 22 px on.
    const auto& frames = page.getGroupFrames();
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].bounds, Rect (6, 0, 316, 136));
    EXPECT_EQ (frames[1].bounds, Rect (344, 0, 4 * 84, 136));

    const auto& controls = page.getControls();
    // One list serves both groups in the order of the specs: 0 to 2 are SOUND, 3 to 6 are MORE.
    // The assertion stops the test before an index could run past the end.
    ASSERT_EQ (controls.size(), 7u);
    const auto& tune = *controls[0];
    // The first 84 px cell runs from 6 to 90; caption and slider are both centred on its middle,
    // 48, and the caption reaches 6 px past the cell on each side.
    EXPECT_EQ (tune.caption.getBounds(), Rect (0, 18, 96, 14));
    EXPECT_EQ (tune.slider->getBounds(), Rect (8, 34, 80, 98));
    EXPECT_EQ (tune.slider->getTooltip(), "tip Tune");
    EXPECT_EQ (tune.slider->findColour (juce::Slider::rotarySliderFillColourId), juce::Colours::orange);
    EXPECT_DOUBLE_EQ (tune.slider->getValue(), processor.valueTreeState.getParameterAsValue ("odaikoTune").getValue());

    const auto& livingControl = *controls[2];
    EXPECT_EQ (livingControl.slider->getBounds(), Rect (176, 34, 80, 98));
    // The slider ends at 256; the button starts 4 px on and ends at 318, 4 px inside the frame's
    // right edge at 322.
    EXPECT_EQ (livingControl.targetsButton->getBounds(), Rect (260, 61, 58, 22));
    EXPECT_EQ (livingControl.targetsButton->getButtonText(), "Targets");

    const auto& roll = *controls[3];
    EXPECT_EQ (roll.comboBox->getBounds(), Rect (347, 60, 78, 26));
    EXPECT_EQ (roll.comboBox->getNumItems(), 5);
    EXPECT_EQ (roll.comboBox->getItemText (0), "Off");

    const auto& toggle = *controls[4];
    EXPECT_FALSE (toggle.caption.isVisible()); // the button shows the caption itself
    EXPECT_EQ (toggle.button->getButtonText(), "Tone");
    EXPECT_EQ (toggle.button->getBounds(), Rect (432, 60, 76, 26));
    EXPECT_TRUE (toggle.button->getToggleState()); // attached: Living varies the tone by default
    // The synchronous notification lets the attachment write the parameter before the next line
    // reads it.
    toggle.button->setToggleState (false, juce::sendNotificationSync);
    EXPECT_LT (processor.valueTreeState.getRawParameterValue ("odaikoLivTone")->load(), 0.5f);

    EXPECT_EQ (controls[5]->comboBox->getNumItems(), 0); // not a choice parameter: an empty box
    const auto& captionOnly = *controls[6];
    EXPECT_TRUE (captionOnly.caption.isVisible());
    EXPECT_EQ (captionOnly.slider, nullptr);
    EXPECT_EQ (captionOnly.comboBox, nullptr);
    EXPECT_EQ (captionOnly.button, nullptr);
}

TEST (DrumLookAndFeel, TheValueArcRunsFromTheStartOrFromTheMiddleOfABipolarRange)
{
    struct Case { double min, max, value; bool arc; };
    // At 0, the range -100 to 100 is half way, where its arc begins, so the arc has no length. The
    // range -100 to 50 is two thirds along, (0 + 100) / 150, and an arc from the start angle is
    // visible.
    const Case cases[] = {
        { 0, 100, 0, false },    // at its minimum only the track shows
        { 0, 100, 50, true },
        { -100, 100, 0, false }, // symmetric: the arc starts in the middle
        { -100, 100, 50, true },
        { -100, 50, 0, true },   // not symmetric: from the start angle
    };
    DrumLookAndFeel lookAndFeel;
    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
        // The range comes first: setValue() clamps to the current range, and a new slider's 0 to
        // 10 would cut 50 down to 10.
        slider.setRange (c.min, c.max);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setSize (80, 80);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        int red = 0;
        // Only strong, nearly opaque red counts, which leaves out faint blended edges. The count
        // tells whether an arc was drawn, not where it lies.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > 200 && p.getGreen() < 60 && p.getAlpha() > 200)
                    ++red;
        EXPECT_EQ (red > 0, c.arc) << c.min << " .. " << c.max << " at " << c.value;
        slider.setLookAndFeel (nullptr);
    }
}

TEST (DrumLookAndFeel, DerivedColoursComeOutAsThePaletteIntends)
{
    DrumLookAndFeel lookAndFeel;
    // These are exact values, so a change to the palette or to the way either colour is derived
    // shows up here.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffaa3e5cu);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xff2b98bbu);
}

} // namespace odachron

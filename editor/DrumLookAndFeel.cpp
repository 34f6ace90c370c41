/*
 * Gives the editor's widgets their colours and draws its rotary knobs. The constructor fills in
 * default colours that JUCE falls back on when a component sets none of its own.
 * drawRotarySlider() paints back to front: the track, the value arc, the knob body and the
 * pointer, all scaled from the smaller side of the area. Popup menu windows are handed to a helper
 * as they are prepared.
 */
#include "editor/DrumLookAndFeel.h"

#include "editor/Palette.h"
#include "editor/UncoveredRepaint.h"

#include <cmath>

DrumLookAndFeel::DrumLookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, Palette::control);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::arrowColourId, Palette::textDim);
    setColour (juce::PopupMenu::backgroundColourId, Palette::panel);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::pink.darker (0.5f));
    setColour (juce::TextButton::buttonColourId, Palette::control);
    // Only a default: ControlPage gives its toggles an on-colour made from the page's colour.
    setColour (juce::TextButton::buttonOnColourId, Palette::cyan.darker (0.3f));
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::background);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::ToggleButton::tickColourId, Palette::cyan);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, Palette::textDim);
    setColour (juce::AlertWindow::backgroundColourId, Palette::panel);
    setColour (juce::AlertWindow::textColourId, Palette::text);
    setColour (juce::TextEditor::backgroundColourId, Palette::control);
    setColour (juce::TextEditor::textColourId, Palette::text);
    setColour (juce::CaretComponent::caretColourId, Palette::text);
    setColour (juce::BubbleComponent::backgroundColourId, Palette::panel);
    setColour (juce::BubbleComponent::outlineColourId, Palette::outline);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::panel);
    setColour (juce::TooltipWindow::textColourId, Palette::text);
    setColour (juce::TooltipWindow::outlineColourId, Palette::outline);
}

namespace
{
    /** A symmetric range around zero swings its value arc out from the middle. */
    bool isBipolar (const juce::Slider& slider)
    {
        // -12 to 12 counts, while -24 to 6 doesn't, because its ends don't cancel out. The
        // tolerance absorbs rounding in the limits.
        const double low = slider.getMinimum(), high = slider.getMaximum();
        return low < 0.0 && high > 0.0 && std::abs (low + high) < 0.001;
    }
}

void DrumLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (5.0f);
    const float radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    const auto centre = area.getCentre();
    // The stroke is 3.5 wide, so pulling the arc in by 3 keeps its outer edge 1.25 inside the
    // radius. An 80 by 80 area gives a radius of 35 and an arc at 32.
    const float arcRadius = radius - 3.0f;
    const juce::PathStrokeType stroke (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::outline);
    g.strokePath (track, stroke);

    // sliderPos runs from 0 to 1 along the sweep, with any skew already applied.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The arc grows from the start angle, or from the middle of the sweep for a bipolar range,
    // where a centred value draws no arc.
    const float anchor = isBipolar (slider) ? (rotaryStartAngle + rotaryEndAngle) * 0.5f : rotaryStartAngle;
    // Left of the middle the angle is smaller than the anchor, so the two are sorted to keep the
    // arc's length positive.
    const float from = juce::jmin (angle, anchor), to = juce::jmax (angle, anchor);
    if (to - from > 0.001f) // a zero-length arc would still leave a round dot (and rounding can make one)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, from, to, true);
        // Looked up on the slider, so a page that sets its own fill colour is respected.
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
        g.strokePath (value, stroke);
    }

    const float bodyRadius = 0.7f * radius;
    g.setColour (Palette::control);
    g.fillEllipse (centre.x - bodyRadius, centre.y - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);

    juce::Path pointer;
    // Drawn pointing up around the origin, from 0.68 to 0.32 of the radius, so it stays inside the
    // body, which ends at 0.7.
    pointer.addRoundedRectangle (-1.75f, -0.68f * radius, 3.5f, 0.36f * radius, 1.75f);
    // JUCE measures arc angles clockwise from the top, so the same angle turns the upright pointer
    // to the end of the value arc. The rotation must come before the move to the centre, or the
    // pointer would swing around the component's corner.
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));
    g.setColour (Palette::text);
    g.fillPath (pointer);
}

void DrumLookAndFeel::preparePopupMenuWindow (juce::Component& menuWindow)
{
    // JUCE calls this for a menu's window before showing it, which gives the helper its chance to
    // attach to the window.
    repaintWhatItCoversWhenItCloses (menuWindow);
}

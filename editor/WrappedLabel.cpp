/*
 * Measures and draws a label's wrapped text through one shared layout step, so a height measured
 * at some width matches what is painted at that width. Both take the width left inside the label's
 * border.
 */
#include "editor/WrappedLabel.h"

namespace odachron
{

juce::TextLayout WrappedLabel::layout (const juce::String& text, const juce::Font& font, float width,
                                       juce::Justification justification, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setJustification (justification);
    attributed.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout result;
    // A border wider than the label leaves no width; the text is then laid out at 1 pixel.
    result.createLayout (attributed, juce::jmax (1.0f, width));
    return result;
}

float WrappedLabel::textHeight (const juce::String& text, const juce::Font& font, float width)
{
    // Neither colour nor justification moves a line break, so these stand in for the label's own.
    return layout (text, font, width, juce::Justification::topLeft, juce::Colours::black).getHeight();
}

float WrappedLabel::textHeight() const
{
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    return textHeight (getText(), getFont(), (float) area.getWidth());
}

void WrappedLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    const auto colour = findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);
    layout (getText(), getFont(), area.getWidth(), getJustificationType(), colour).draw (g, area);
}

} // namespace odachron

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace odachron
{

/** A label for sentences: its text wraps at word boundaries over as many lines as it needs, at
    its own font size. A juce::Label squeezes a line up to 30 % narrower before it wraps it. */
class WrappedLabel : public juce::Label
{
public:
    void paint (juce::Graphics& g) override;

    /** The height text in font takes when wrapped at width. */
    static float textHeight (const juce::String& text, const juce::Font& font, float width);

    /** The height the label's text takes inside its border at the label's width. */
    float textHeight() const;

private:
    static juce::TextLayout layout (const juce::String& text, const juce::Font& font, float width,
                                    juce::Justification justification, juce::Colour colour);
};

} // namespace odachron

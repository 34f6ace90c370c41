/*
 * Wraps a JUCE alert window that carries its own look and feel, shows it modally without blocking
 * the caller and passes on the result. The constructor attaches the look and the destructor
 * detaches it. Until open() is called the creator owns the dialog; from then on it is deleted when
 * dismissed. Painting asks iconArea() for the icon's place and moves the text aside only if an
 * icon was drawn.
 */
#include "presets/editor/PresetDialog.h"

#include "editor/UncoveredRepaint.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    /** The plug-in window around component: the dialog centres on it and is drawn at its zoom. */
    juce::Component* windowAround (juce::Component* component)
    {
        if (component == nullptr)
            return nullptr;
        // The editor comes before the top-level component, which may be a larger window that
        // contains it.
        if (auto* editor = component->findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
        return component->getTopLevelComponent();
    }
}

PresetDialog::PresetDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                            juce::Component* centreAround)
    : juce::AlertWindow (title, message, icon, windowAround (centreAround))
{
    setLookAndFeel (&lookAndFeel);
    repaintWhatItCoversWhenItCloses (*this);
}

PresetDialog::~PresetDialog()
{
    // lookAndFeel is a member and so is destroyed before the AlertWindow base, which must not
    // refer to it by then.
    setLookAndFeel (nullptr);
}

void PresetDialog::open (std::function<void (PresetDialog&, int)> onClose)
{
    // The first true takes the keyboard focus, the last deletes the dialog after the callback.
    // onClose may therefore use the dialog it is given but must not keep the reference.
    enterModalState (true, juce::ModalCallbackFunction::create ([this, onClose] (int result) { onClose (*this, result); }),
                     true);
}

juce::Button* PresetDialog::findButton (const juce::String& buttonText)
{
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
            return button;
    return nullptr;
}

// The limit leaves 30 px above the icon and at least 14 px between it and the button area. With 28
// px buttons, a height of 200 gives the full 48 px, 100 gives 28, and 72 or less gives an empty
// square, for which drawAlertBox() draws no icon.
juce::Rectangle<int> PresetDialog::iconArea (juce::Rectangle<int> bounds, int buttonHeight)
{
    // In the 80 px column left of the message, level with its first line, above the buttons.
    const int size = juce::jlimit (0, 48, bounds.getHeight() - buttonHeight - 44);
    return { bounds.getX() + 16, bounds.getY() + 30, size, size };
}

void PresetDialog::Look::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                       juce::TextLayout& textLayout)
{
    // LookAndFeel_V4's frame and text; its icon is drawn larger than the space the window keeps
    // for it, partly outside the window.
    constexpr float cornerSize = 4.0f;
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    int iconSpace = 0;
    const auto type = alert.getAlertType();
    if (const auto area = iconArea (bounds, getAlertWindowButtonHeight()).toFloat();
        type != juce::MessageBoxIconType::NoIcon && ! area.isEmpty())
    {
        juce::Path icon;
        juce::juce_wchar character = '?';
        juce::Colour colour (0xff00b0b9);
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            icon = icon.createPathWithRoundedCorners (4.0f);
            character = '!';
            colour = juce::Colour (0xffff2a00);
        }
        else
        {
            icon.addEllipse (area);
            character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        }

        juce::GlyphArrangement glyph;
        glyph.addFittedText (juce::Font (area.getHeight() * 0.6f, juce::Font::bold), juce::String::charToString (character),
                             area.getX(), area.getY() + area.getHeight() * 0.2f, area.getWidth(), area.getHeight() * 0.8f,
                             juce::Justification::centred, 1);
        glyph.createPath (icon);
        // The mark lies inside the shape on the same path, so the even-odd rule makes it a hole
        // that shows the background.
        icon.setUsingNonZeroWinding (false);
        g.setColour (colour.withAlpha (0.4f));
        g.fillPath (icon);
        // Set only once an icon is drawn, so that without one the text starts at the left edge.
        iconSpace = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (bounds.getX() + iconSpace, 30, bounds.getWidth(),
                                              bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                            .toFloat());
}

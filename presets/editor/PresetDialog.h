#pragma once

#include "editor/DrumLookAndFeel.h"

#include <functional>

/** An alert window of the preset bar that lives on its own once opened: it takes the keyboard
    focus and deletes itself when dismissed, then hands its result to onClose. It has its own
    look and feel, as it may outlive the editor whose look and feel the bar uses, and draws its
    icon whole inside its frame. When it has gone, the window it covered paints itself again: on
    an X server without a window manager that window would keep the dialog's last image. */
class PresetDialog : public juce::AlertWindow
{
public:
    PresetDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                  juce::Component* centreAround);
    ~PresetDialog() override;

    void open (std::function<void (PresetDialog&, int)> onClose);

    /** The dialog's button that shows buttonText, or nullptr. */
    juce::Button* findButton (const juce::String& buttonText);

    /** The icon's square inside a dialog of the given size, empty without an icon. */
    static juce::Rectangle<int> iconArea (juce::Rectangle<int> bounds, int buttonHeight);

private:
    class Look : public DrumLookAndFeel
    {
    public:
        void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                           juce::TextLayout& textLayout) override;
    };

    Look lookAndFeel;
};

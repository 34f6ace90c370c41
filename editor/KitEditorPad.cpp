/*
 * Draws one pad of the kit grid and turns mouse presses and releases on it into callbacks that
 * carry the pad's index. Mute belongs to the button, which an attachment keeps equal to its
 * parameter, and paint() reads it from there. The rest of the changing state, such as the flash
 * and the learning mark, is written into public fields from outside, and whoever writes them must
 * also call repaint().
 */
#include "editor/KitEditorPad.h"

#include "editor/Palette.h"

KitEditor::Pad::Pad (int padIndex, const PadInfo& padInfo, const juce::String& unitNoun,
                     juce::AudioProcessorValueTreeState& state, Callback press, Callback release)
    : index (padIndex), info (padInfo), onPress (std::move (press)), onRelease (std::move (release)),
      noteLine (noteName (padInfo.defaultNote))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    muteButton.setClickingTogglesState (true);
    muteButton.setColour (juce::TextButton::buttonOnColourId, Palette::warning);
    muteButton.setTooltip ("Mute: this " + unitNoun + " ignores MIDI (clicking the pad still plays it)");
    // Muting dims the whole pad, so repainting the button alone would leave the old colours around
    // it.
    muteButton.onClick = [this] { repaint(); };
    addAndMakeVisible (muteButton);
    // The attachment also gives the button the parameter's current value. It is declared after
    // muteButton and so destroyed before it, which it needs because it refers to the button.
    muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        state, info.muteParamId, muteButton);
}

KitEditor::Pad::~Pad() = default;

void KitEditor::Pad::mouseDown (const juce::MouseEvent&)
{
    if (onPress)
        onPress (index);
}

// JUCE sends the release to the component that took the press, even when the pointer has left it,
// so a press dragged off the pad still ends.
void KitEditor::Pad::mouseUp (const juce::MouseEvent&)
{
    if (onRelease)
        onRelease (index);
}

void KitEditor::Pad::resized()
{
    muteButton.setBounds (getWidth() - 30, 12, 22, 20);
}

void KitEditor::Pad::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    const bool muted = muteButton.getToggleState();
    const auto accent = muted ? info.colour.withSaturation (0.15f).darker (0.4f) : info.colour;
    const auto textColour = muted ? Palette::textDim : Palette::text;
    const bool bright = flash > 0.5f;

    // flash runs from 0 to 1 and takes the fill from 8% to 53% accent. Above one half the text
    // turns to the background colour to stay readable on it.
    g.setColour (Palette::panel.interpolatedWith (accent, 0.08f + 0.45f * flash));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (selected ? accent : Palette::outline);
    g.drawRoundedRectangle (r, 6.0f, selected ? 2.0f : 1.0f);

    g.setColour (bright ? Palette::background : textColour);
    g.setFont (makeFont ("Bold", getWidth() < 170 ? 15.0f : 17.0f));
    // The name sits at the bottom of the upper 60% and the note line starts at 62%, so they don't
    // overlap. The jmax calls keep a very small pad from giving a negative size.
    g.drawFittedText (info.name,
                      juce::Rectangle<int> (juce::roundToInt (r.getX() + 8.0f), juce::roundToInt (r.getY()),
                                            juce::jmax (0, juce::roundToInt (r.getWidth() - 16.0f)),
                                            juce::jmax (0, juce::roundToInt (0.6f * r.getHeight()))),
                      juce::Justification::centredBottom, 1, 0.8f);

    g.setColour (bright ? Palette::background : Palette::textDim);
    g.setFont (makeFont ("Regular", 11.0f));
    g.drawText (noteLine, juce::Rectangle<float> (r.getX(), r.getY() + 0.62f * r.getHeight(), r.getWidth(), 0.38f * r.getHeight()),
                juce::Justification::centredTop, true);

    g.setColour (accent);
    g.fillRoundedRectangle ({ r.getX() + 14.0f, r.getY() + 6.0f, juce::jmax (0.0f, r.getWidth() - 28.0f), 4.0f }, 2.0f);

    g.setFont (makeFont ("Bold", 10.0f));
    // The learning mark and the output tag share the same corner, so learning hides the tag while
    // it lasts.
    if (learning)
    {
        g.setColour (Palette::warning);
        g.drawRoundedRectangle (r.reduced (2.0f), 5.0f, 2.0f);
        g.drawText ("LEARNING: PLAY NOTES", 10, 14, 140, 14, juce::Justification::centredLeft, true);
    }
    else if (ownOut)
    {
        // The warning text means the pad has its own output switched on while the matching bus is
        // inactive.
        g.setColour (busLive ? accent : Palette::warning);
        g.drawText (busLive ? "OWN OUT" : "OUT OFF IN DAW", 10, 14, 100, 14, juce::Justification::centredLeft, true);
    }
}

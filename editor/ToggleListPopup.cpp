/*
 * Builds a pop-up of parameter-bound toggles sized to its text, and tracks the open ones so that
 * they can be cut from the parameter tree before it goes. launch() hands the popup to its call-out
 * box and keeps only a safe pointer; the destructor of OpenToggleLists goes through these to
 * detach and close what is still open.
 */
#include "editor/ToggleListPopup.h"

#include "editor/Palette.h"
#include "editor/ScaledCallOutBox.h"

#include <cmath>

ToggleListPopup::ToggleListPopup (juce::AudioProcessorValueTreeState& state, const juce::String& title,
                                  const std::vector<ToggleItem>& items, const juce::String& explanation)
{
    setLookAndFeel (&lookAndFeel);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (makeFont ("Bold", 12.0f));
    titleLabel.setColour (juce::Label::textColourId, Palette::text);
    addAndMakeVisible (titleLabel);

    for (const auto& item : items)
    {
        auto& toggle = *toggles.emplace_back (std::make_unique<juce::ToggleButton> (item.label));
        addAndMakeVisible (toggle);
        attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, item.paramId, toggle));
    }

    explanationLabel.setText (explanation, juce::dontSendNotification);
    explanationLabel.setFont (makeFont ("Regular", 11.0f));
    explanationLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (explanationLabel);

    // Tall enough for the explanation wrapped at the popup's width, below the title and toggles.
    const int width = explanation.isEmpty() ? 190 : 280;
    const auto textWidth = (float) (width - 16 - explanationLabel.getBorderSize().getLeftAndRight());
    // 34 is the 22 px title plus the 6 px margins above and below; 46 adds the 6 px gap and 6 px
    // to spare. Three toggles without an explanation give 3 * 26 + 34 = 112.
    const int explanationHeight = explanation.isEmpty()
                                      ? 34
                                      : 46 + (int) std::ceil (WrappedLabel::textHeight (explanation, explanationLabel.getFont(), textWidth));
    setSize (width, 26 * (int) items.size() + explanationHeight);
}

ToggleListPopup::~ToggleListPopup()
{
    // The look is a member and is destroyed before the Component base, so the component must let
    // go of it first.
    setLookAndFeel (nullptr);
}

void ToggleListPopup::resized()
{
    auto inner = getLocalBounds().reduced (8, 6);
    titleLabel.setBounds (inner.removeFromTop (22));
    for (auto& toggle : toggles)
        toggle->setBounds (inner.removeFromTop (26));
    inner.removeFromTop (6);
    explanationLabel.setBounds (inner);
}

void ToggleListPopup::detach()
{
    // Destroying the attachments ends their listening, which must happen while the parameters
    // still exist.
    attachments.clear();
    for (auto& toggle : toggles)
        toggle->setEnabled (false);
}

OpenToggleLists::~OpenToggleLists()
{
    for (auto& popup : popups)
    {
        if (popup == nullptr)
            continue;
        popup->detach();
        if (auto* box = popup->findParentComponentOfClass<juce::CallOutBox>())
        {
            // Leaving the modal state deletes the box only later, so it is also hidden at once.
            box->exitModalState (0);
            box->setVisible (false);
        }
    }
}

void OpenToggleLists::launch (std::unique_ptr<ToggleListPopup> popup, juce::Component& anchor)
{
    popups.erase (std::remove (popups.begin(), popups.end(), nullptr), popups.end());
    // Taken before the move below empties popup.
    popups.emplace_back (popup.get());
    launchScaledCallOutBox (std::move (popup), anchor);
}

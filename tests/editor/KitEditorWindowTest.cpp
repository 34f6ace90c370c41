// The editor in a real X window: where every child sits, what a pad click and the mute button
// do, and the pop-ups of the outputs button and a Living knob.
#include "KitEditorRig.h"
#include "editor/KitEditorDragTile.h"
#include "editor/ToggleListPopup.h"
#include "harness/Find.h"
#include "harness/WindowTest.h"

namespace odachron
{

namespace
{
    using guiTest::openCallOutBox;

    using Rect = juce::Rectangle<int>;

    // The tests send mouse events to the shown window, then check exact bounds, the processor's
    // atomics and the call-out boxes. A press or release on a pad only sets a bit in a mask, and
    // the next processBlock acts on it and clears it, so tests run that block by hand. Call-out
    // boxes open and close through the message loop, so each test that uses one waits for it to
    // appear or go. The fixture destroys the window before the rig whose editor it shows, and the
    // test that tears them down itself keeps that order.
    class KitEditorWindow : public RigWindowTest
    {
    };

    ToggleListPopup* popupIn (juce::CallOutBox& box) { return guiTest::findDescendant<ToggleListPopup> (box); }

    /** Clicks the button, expects a call-out box holding a toggle list of the given size and
        count whose explanation fits it whole, then closes the box again. */
    void expectToggleListPopup (guiTest::TestWindow& window, juce::Button& button, juce::Point<int> size, int toggles)
    {
        window.click (button);
        ASSERT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() != nullptr; }));
        auto* box = openCallOutBox();
        auto* popup = popupIn (*box);
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->getWidth(), size.x);
        EXPECT_EQ (popup->getHeight(), size.y);
        EXPECT_EQ (popup->getNumToggles(), toggles);
        auto& explanation = popup->getExplanation();
        // A list without an explanation has no text to fit, but its label must have the same font
        // height.
        if (explanation.getText().isNotEmpty())
        {
            EXPECT_LE (explanation.textHeight(), (float) explanation.getBorderSize().subtractedFrom (explanation.getLocalBounds()).getHeight());
        }
        EXPECT_EQ (explanation.getFont().getHeight(), 11.0f);

        // dismiss() only asks for the box to close. Waiting until it is gone keeps it from being
        // mistaken for the next box.
        box->dismiss();
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() == nullptr; }));
    }
}

TEST_F (KitEditorWindow, EveryChildSitsWhereTheLayoutPutsItAtTheDefaultSize)
{
    auto& editor = *rig->editor;
    // The bounds below hold only for this size and this number of pads, so a mismatch ends the
    // test here.
    ASSERT_EQ (editor.getBounds(), Rect (0, 0, 1100, 782));
    ASSERT_EQ (editor.getNumPads(), 8);

    EXPECT_EQ (editor.getPresetBar().getBounds(), Rect (320, 14, 460, 28));
    EXPECT_EQ (editor.getOutputsButton().getBounds(), Rect (792, 14, 84, 28));
    EXPECT_EQ (editor.getNotesButton().getBounds(), Rect (882, 14, 76, 28));
    // The pads are 257 wide with gaps of 10, so each starts 267 after the one before. Four pads in
    // 1060 would be (1060 - 30) / 4 = 257.5 wide; cut to 257, the last one ends at 1078, not at
    // 1080.
    const int padX[] = { 20, 287, 554, 821 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig->pad (i).getBounds(), Rect (padX[i % 4], i < 4 ? 56 : 138, 257, 72)) << "pad " << i;
    // These bounds are relative to the pad, not to the editor: 227 + 22 = 249, which leaves 8 free
    // at the pad's right edge.
    EXPECT_EQ (rig->pad (0).muteButton.getBounds(), Rect (227, 12, 22, 20));
    EXPECT_EQ (editor.getWaveView().getBounds(), Rect (20, 222, 1060, 112));
    // The pages all share one place, so only their visibility decides which one is seen.
    for (int k = 0; k < editor.getNumPages(); ++k)
        EXPECT_EQ (editor.getPage (k).getBounds(), Rect (20, 346, 1060, 272)) << "page " << k;
    EXPECT_EQ (editor.getMasterPage().getBounds(), Rect (20, 634, 500, 136));
    EXPECT_EQ (editor.getExportButton().getBounds(), Rect (560, 660, 170, 30));
    EXPECT_EQ (editor.getExportKitButton().getBounds(), Rect (560, 698, 170, 30));
    EXPECT_EQ (editor.getDragTile().getBounds(), Rect (746, 656, 220, 76));
    EXPECT_EQ (editor.getStatusLabel().getBounds(), Rect (556, 738, 524, 20));

    // The master page: a REVERB panel of three knobs, then a MASTER panel of two.
    const auto& frames = editor.getMasterPage().getGroupFrames();
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].title, "REVERB");
    EXPECT_EQ (frames[0].bounds, Rect (6, 0, 252, 136));
    EXPECT_EQ (frames[1].title, "MASTER");
    EXPECT_EQ (frames[1].bounds, Rect (280, 0, 168, 136));

    // One page shows at a time: the selected pad's.
    for (int k = 0; k < editor.getNumPages(); ++k)
        EXPECT_EQ (editor.getPage (k).isVisible(), k == 0) << "page " << k;
    EXPECT_EQ (editor.getExportButton().getButtonText(), "Export O-daiko...");
}

TEST_F (KitEditorWindow, APadClickSelectsAndStrikesItAndTheReleaseStopsItsRoll)
{
    auto& editor = *rig->editor;
    auto& pad = rig->pad (5);
    // Hits are measured as a difference from this value, so the count at the start doesn't matter.
    const int hitsBefore = rig->processor.hitCounters[5].load();

    // The button is held down here, so the state between press and release can be checked. The
    // point (60, 50) is inside the pad and clear of its mute button.
    window->mouseDown (pad, { 60, 50 });
    EXPECT_EQ (editor.getSelectedPad(), 5);
    EXPECT_TRUE (pad.selected);
    EXPECT_FALSE (rig->pad (0).selected);
    // Goes by the pad's page field, as the page's index is not assumed to equal the pad's.
    EXPECT_TRUE (editor.getPage (rig->processor.kit.pads[5].page).isVisible());
    EXPECT_FALSE (editor.getPage (0).isVisible());
    EXPECT_EQ (editor.getExportButton().getButtonText(), "Export " + rig->processor.kit.pads[5].name + "...");
    // Bit 5 stands for pad 5, so the mask is 32 and no other pad is pressed.
    EXPECT_EQ (rig->processor.padPressMask.load(), 1u << 5);
    EXPECT_EQ (rig->processor.hitCounters[5].load(), hitsBefore); // not before the audio thread's block

    rig->processBlock();
    EXPECT_EQ (rig->processor.hitCounters[5].load(), hitsBefore + 1);
    // The block has taken the request; with its bit cleared, a further block doesn't strike the
    // pad again for the same press.
    EXPECT_EQ (rig->processor.padPressMask.load(), 0u);

    EXPECT_EQ (rig->processor.padReleaseMask.load(), 0u);
    window->mouseUp (pad, { 60, 50 });
    // The release has a mask of its own, which the next block clears in the same way.
    EXPECT_EQ (rig->processor.padReleaseMask.load(), 1u << 5);
    rig->processBlock();
    EXPECT_EQ (rig->processor.padReleaseMask.load(), 0u);
}

TEST_F (KitEditorWindow, TheMuteButtonSetsThePadsMuteParameterWithoutPlayingIt)
{
    auto& pad = rig->pad (2);
    // Points to the parameter's live value, so reading it again after each click shows the new
    // state. Values above 0.5 count as on.
    auto* mute = rig->processor.valueTreeState.getRawParameterValue (rig->processor.kit.pads[2].muteParamId);
    ASSERT_NE (mute, nullptr);
    ASSERT_LT (mute->load(), 0.5f);

    window->click (pad.muteButton);
    EXPECT_GT (mute->load(), 0.5f);
    EXPECT_TRUE (pad.muteButton.getToggleState());
    // The click must not pass through to the pad beneath the button: no strike is requested, and
    // pad 0 stays selected.
    EXPECT_EQ (rig->processor.padPressMask.load(), 0u);
    EXPECT_EQ (rig->editor->getSelectedPad(), 0);

    window->click (pad.muteButton);
    EXPECT_LT (mute->load(), 0.5f);
}

TEST_F (KitEditorWindow, TheOutputsButtonOpensTheOwnOutputListInACallOutBox)
{
    // Nine items (eight pads and the reverb) and the explanation, wrapped at the popup's width.
    expectToggleListPopup (*window, rig->editor->getOutputsButton(), { 280, 335 }, 9);
}

TEST_F (KitEditorWindow, TheOwnOutputListSwitchesTheParameterAtOnce)
{
    window->click (rig->editor->getOutputsButton());
    ASSERT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() != nullptr; }));
    auto* popup = popupIn (*openCallOutBox());
    ASSERT_NE (popup, nullptr);
    ASSERT_EQ (popup->getNumToggles(), 9);
    EXPECT_EQ (popup->getToggle (8).getButtonText(), "Reverb");

    // Index 8 comes after the eight pads, 0 to 7. triggerClick() takes effect through the message
    // loop, hence the wait for the parameter.
    popup->getToggle (8).triggerClick();
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([this] { return rig->processor.isOwnOutputOn (8); }));
    openCallOutBox()->dismiss();
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() == nullptr; }));
}

TEST_F (KitEditorWindow, ALivingKnobsTargetsButtonOpensItsFourTargetsInACallOutBox)
{
    juce::Button* targets = nullptr;
    // Controls without a targets button are passed over. If page 0 had none, the pointer would
    // stay null and the assertion below would end the test.
    for (const auto& control : rig->editor->getPage (0).getControls())
        if (control->targetsButton != nullptr)
            targets = control->targetsButton.get();
    ASSERT_NE (targets, nullptr);
    expectToggleListPopup (*window, *targets, { 190, 138 }, 4);
}

TEST_F (KitEditorWindow, APopupLeftOpenClosesWithTheEditorAndLetsGoOfTheParameters)
{
    window->click (rig->editor->getOutputsButton());
    ASSERT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() != nullptr; }));
    // A SafePointer becomes null when its component is deleted, so it can be asked about the popup
    // even after the editor has gone.
    juce::Component::SafePointer<ToggleListPopup> popup (popupIn (*openCallOutBox()));
    ASSERT_NE (popup.getComponent(), nullptr);

    // A host closes the window, then deletes the plug-in, before the box's deletion comes round.
    window.reset();
    rig.reset();
    // The message loop hasn't run since the reset, so the popup outlives the editor and the
    // processor at this point.
    ASSERT_NE (popup.getComponent(), nullptr);
    // A toggle that still worked would reach for parameters that were deleted with the rig.
    EXPECT_FALSE (popup->getToggle (0).isEnabled());
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() == nullptr; }));
    EXPECT_EQ (popup.getComponent(), nullptr);
}

} // namespace odachron

// The editor at another zoom, in a real window: the layout is the table at 100 % times the zoom,
// the mouse lands where the picture shows, knobs turn by the same amount per editor pixel, the
// pop-ups open at the zoom beside their buttons, and the zoom is the user's, kept in a
// settings file beside DefaultNotes.xml.
#include "KitEditorRig.h"
#include "editor/EditorZoom.h"
#include "editor/KitEditorDragTile.h"
#include "editor/ToggleListPopup.h"
#include "harness/Find.h"
#include "harness/Mouse.h"
#include "harness/WindowTest.h"

namespace odachron
{

namespace
{
    using guiTest::openCallOutBox;

    using Rect = juce::Rectangle<int>;

    // Each call builds a whole temporary KitEditorRig just to ask its processor for the path.
    // Building one reads the settings file, because a new editor opens at the saved zoom.
    juce::File settings() { return editorZoom::settingsFile (KitEditorRig().processor.defaultNotesFile()); }

    // Opens no window by itself: each test picks its zoom through openAt(), as often as it likes.
    // The settings file is deleted before and after each test, because a zoom left on disk would
    // decide the zoom at which the next editor opens.
    class EditorZoom : public guiTest::WindowTest
    {
    protected:
        void SetUp() override
        {
            guiTest::WindowTest::SetUp();
            // A skip in the base class returns only from the base's SetUp, so this one has to stop
            // by itself.
            if (IsSkipped())
                return;
            settings().deleteFile();
        }

        // GoogleTest calls this after a skipped SetUp too, when no rig or window was made.
        void TearDown() override
        {
            // The editor goes before the file does: it writes a resized zoom with a delay, and a
            // late write would bring the file back.
            close();
            settings().deleteFile();
            guiTest::WindowTest::TearDown();
        }

        // Starts from a new processor and editor each time, so nothing pressed or turned at one
        // zoom carries over to the next.
        void openAt (float zoom)
        {
            close();
            rig = std::make_unique<KitEditorRig>();
            // Set before the window is made around the editor. With false the zoom is not written
            // to the settings file, and the resizing test relies on that when it waits for the
            // first saved value.
            rig->editor->setZoom (zoom, false);
            window = std::make_unique<guiTest::TestWindow> (*rig->editor);
            ASSERT_TRUE (window->showAndWait());
        }

        // Must work with nothing open, since openAt() calls it first and TearDown() last. Menus
        // and modal components go before the editor that opened them.
        void close()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            while (auto* modal = guiTest::topModalComponent())
                modal->exitModalState (0);
            // JUCE delivers the result of a closed modal component later, through the message
            // loop, so the loop runs briefly while the editor still exists.
            guiTest::runMessageLoopFor (20);
            // The window was built around the rig's editor, so it goes first.
            window.reset();
            rig.reset();
        }

        /** Where a component is drawn in the window. */
        juce::Rectangle<float> drawnArea (juce::Component& c)
        {
            // The conversion goes through the editor's transform, so the zoom is in the result. It
            // stays in floats because zoomed edges need not fall on whole pixels.
            return window->frame().getLocalArea (&c, c.getLocalBounds().toFloat());
        }

        // Declared before the window, so that it is destroyed after it if close() has not run.
        std::unique_ptr<KitEditorRig> rig;
        std::unique_ptr<guiTest::TestWindow> window;
    };

    // The position scales along with the size, as the editor sits at the window's origin. Pad 1 at
    // 75 %: (287, 56, 257, 72) becomes (215.25, 42, 192.75, 54), which is why the comparison is in
    // floats.
    void expectScaled (juce::Rectangle<float> drawn, Rect table, float zoom, const char* what)
    {
        const auto expected = table.toFloat() * zoom;
        EXPECT_NEAR (drawn.getX(), expected.getX(), 0.01f) << what;
        EXPECT_NEAR (drawn.getY(), expected.getY(), 0.01f) << what;
        EXPECT_NEAR (drawn.getWidth(), expected.getWidth(), 0.01f) << what;
        EXPECT_NEAR (drawn.getHeight(), expected.getHeight(), 0.01f) << what;
    }
}

TEST_F (EditorZoom, TheLayoutIsTheTableAt100PercentTimesTheZoom)
{
    for (const float zoom : { 0.75f, 2.0f })
    {
        openAt (zoom);
        auto& editor = *rig->editor;
        EXPECT_EQ (editor.getBounds(), Rect (0, 0, 1100, 782)) << "the layout keeps its size";
        // The window has whole pixels and rounds up, so the last row is not cut off: at 75 % it is
        // 825 wide, and 586.5 high becomes 587.
        EXPECT_EQ (window->frame().getBounds().getWidth(), (int) std::ceil (1100 * zoom));
        EXPECT_EQ (window->frame().getBounds().getHeight(), (int) std::ceil (782 * zoom));

        expectScaled (drawnArea (editor.getPresetBar()), { 320, 14, 460, 28 }, zoom, "preset bar");
        expectScaled (drawnArea (editor.getOutputsButton()), { 792, 14, 84, 28 }, zoom, "outputs");
        expectScaled (drawnArea (editor.getNotesButton()), { 882, 14, 76, 28 }, zoom, "notes");
        // Four columns of pads 257 wide with gaps of 10, so 267 apart. Pad 5 is in the second row:
        // column 5 % 4 = 1, so x is 287 and y is 138.
        const int padX[] = { 20, 287, 554, 821 };
        for (int i = 0; i < 8; ++i)
            expectScaled (drawnArea (rig->pad (i)), { padX[i % 4], i < 4 ? 56 : 138, 257, 72 }, zoom, "pad");
        expectScaled (drawnArea (editor.getWaveView()), { 20, 222, 1060, 112 }, zoom, "wave view");
        expectScaled (drawnArea (editor.getPage (0)), { 20, 346, 1060, 272 }, zoom, "page");
        expectScaled (drawnArea (editor.getMasterPage()), { 20, 634, 500, 136 }, zoom, "master page");
        expectScaled (drawnArea (editor.getExportButton()), { 560, 660, 170, 30 }, zoom, "export");
        expectScaled (drawnArea (editor.getExportKitButton()), { 560, 698, 170, 30 }, zoom, "export kit");
        expectScaled (drawnArea (editor.getDragTile()), { 746, 656, 220, 76 }, zoom, "drag tile");
        expectScaled (drawnArea (editor.getStatusLabel()), { 556, 738, 524, 20 }, zoom, "status");
        expectScaled (drawnArea (editor.getZoomButton()), { 880, 4, 200, 16 }, zoom, "maker's name");
    }
}

TEST_F (EditorZoom, AClickWhereAPadIsDrawnSelectsAndStrikesThatPad)
{
    for (const float zoom : { 0.75f, 2.0f })
    {
        openAt (zoom);
        // Pad 6 is at (554, 138, 257, 72) at 100 %: its middle, drawn at the zoom.
        const auto point = (juce::Point<float> (554 + 128, 138 + 50) * zoom).roundToInt();
        // Sent to the window and not to the pad, so the pad has to be found through the zoom. At
        // 75 % the point (682, 188) becomes (512, 141) after rounding.
        guiTest::mouseDown (window->frame(), point);
        EXPECT_EQ (rig->editor->getSelectedPad(), 6) << zoom;
        // One bit per pad. Comparing the whole mask also shows that no other pad was struck.
        EXPECT_EQ (rig->processor.padPressMask.load(), 1u << 6) << zoom;
        guiTest::mouseUp (window->frame(), point);
        EXPECT_EQ (rig->processor.padReleaseMask.load(), 1u << 6) << zoom;
    }
}

TEST_F (EditorZoom, AKnobTurnsByTheSameAmountPerEditorPixelAtEveryZoom)
{
    // Gives the change in the slider's value for a drag of 30 editor pixels, in a newly opened
    // window.
    auto dragValue = [this] (float zoom)
    {
        openAt (zoom);
        auto& slider = *rig->editor->getMasterPage().getControls().front()->slider;
        // A quarter of the way up leaves the drag room, so that the end of the range does not cut
        // the change short.
        slider.setValue (slider.getMinimum() + 0.25 * (slider.getMaximum() - slider.getMinimum()));
        const double before = slider.getValue();
        // 30 editor pixels up: 30 × zoom pixels of the window.
        const auto start = window->frame().getLocalPoint (&slider, slider.getLocalBounds().getCentre());
        guiTest::mouseDown (window->frame(), start);
        // Every step is measured from the start and not from the step before, so rounding to whole
        // pixels does not add up. At 75 % the first steps are 2.25 and 4.5 pixels before rounding.
        for (int step = 1; step <= 10; ++step)
            guiTest::mouseDrag (window->frame(), start - juce::Point<int> (0, juce::roundToInt (3.0f * (float) step * zoom)));
        guiTest::mouseUp (window->frame(), start - juce::Point<int> (0, juce::roundToInt (30.0f * zoom)));
        return slider.getValue() - before;
    };
    const double atFull = dragValue (1.0f);
    // Without a real change at 100 %, the comparisons below would also pass for a knob that never
    // turns.
    ASSERT_GT (atFull, 0.0);
    // At 200 % the drag is exactly 60 pixels. At 75 % it is 22.5, and rounding shifts it by half a
    // pixel, about 2.2 % of the way, hence the wider tolerance there.
    EXPECT_NEAR (dragValue (2.0f), atFull, 1e-6 + 0.02 * atFull);
    EXPECT_NEAR (dragValue (0.75f), atFull, 1e-6 + 0.05 * atFull);
}

TEST_F (EditorZoom, TheOutputsAndNotesPopupsOpenBesideTheirButtonsAtTheZoom)
{
    // The button is given as a function of the editor, because the editor does not exist until
    // openAt() has run.
    struct Case
    {
        float zoom;
        juce::Button& (*button) (KitEditor&);
    };
    const Case cases[] = {
        // (The whole window on Xvfb's 1280 x 1024 screen, so the box has room beside the button.)
        { 1.25f, [] (KitEditor& e) -> juce::Button& { return e.getOutputsButton(); } },
        { 0.75f, [] (KitEditor& e) -> juce::Button& { return e.getNotesButton(); } },
    };
    for (const auto& c : cases)
    {
        openAt (c.zoom);
        auto& button = c.button (*rig->editor);
        guiTest::click (button);
        ASSERT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() != nullptr; }));
        auto* box = openCallOutBox();
        ASSERT_EQ (box->getNumChildComponents(), 1);
        auto* popup = box->getChildComponent (0);

        // Drawn at the zoom (the box's own coordinates on the desktop are screen coordinates
        // divided by its scale), at the popup's own size, beside the button and not over it.
        EXPECT_NEAR (box->getDesktopScaleFactor(), c.zoom, 1e-4);
        ASSERT_NE (box->getPeer(), nullptr);
        // The peer's bounds are in screen pixels, so the popup's size and the border on both sides
        // are multiplied by the zoom. A popup 200 wide with a border of 20 would give 240 × 1.25 =
        // 300.
        const auto boxOnScreen = box->getPeer()->getBounds();
        const auto buttonOnScreen = button.getScreenBounds();
        EXPECT_NEAR (boxOnScreen.getWidth(), (popup->getWidth() + 2 * box->getBorderSize()) * c.zoom, 2.0f);
        EXPECT_NEAR (boxOnScreen.getHeight(), (popup->getHeight() + 2 * box->getBorderSize()) * c.zoom, 2.0f);
        // Beside means a gap of less than 6 pixels. The next check takes the border off first,
        // since the box's edge may reach over the button but its content may not cover the
        // button's middle.
        EXPECT_TRUE (boxOnScreen.expanded (6).intersects (buttonOnScreen)) << boxOnScreen.toString() << " / " << buttonOnScreen.toString();
        EXPECT_FALSE (boxOnScreen.reduced (box->getBorderSize()).contains (buttonOnScreen.getCentre()));
        // On the screen as the box draws itself at that scale (over black: no compositor).
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] {
            const auto shown = guiTest::grabScreen (boxOnScreen);
            const auto drawn = box->createComponentSnapshot (box->getLocalBounds(), true, c.zoom);
            // The box may not be on the screen yet, so a mismatch only means trying again. Equal
            // sizes also keep the pixel loops below inside both images.
            if (! shown.isValid() || shown.getBounds() != drawn.getBounds())
                return false;
            juce::Image expected (juce::Image::RGB, drawn.getWidth(), drawn.getHeight(), true);
            {
                juce::Graphics g (expected);
                g.fillAll (juce::Colours::black);
                g.drawImageAt (drawn, 0, 0);
            }
            int same = 0;
            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                    same += shown.getPixelAt (x, y) == expected.getPixelAt (x, y) ? 1 : 0;
            // Nine tenths have to match exactly: a box of 100 x 100 pixels needs at least 9001.
            return same > shown.getWidth() * shown.getHeight() * 9 / 10;
        }));

        box->dismiss();
        // Waits until this box is gone, or the next round could find it instead of its own.
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return openCallOutBox() == nullptr; }));
    }
}

TEST_F (EditorZoom, TheMakersNameOpensTheZoomStepsAndTheChoiceIsKept)
{
    openAt (1.0f);
    guiTest::click (rig->editor->getZoomButton());
    juce::Component* menu = nullptr;
    ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] { return (menu = guiTest::topModalComponent()) != nullptr; }));
    // Ends the menu as a choice of the item with result 150 would, which the editor takes as 150
    // %. The result arrives through the message loop, hence the wait.
    menu->exitModalState (150);
    ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] { return rig->editor->getZoom() == 1.5f; }));
    EXPECT_EQ (window->frame().getWidth(), 1650);
    EXPECT_EQ (rig->editor->getWidth(), 1100);
    // No wait here: a zoom chosen from the menu is on disk by the time it applies, unlike one from
    // resizing.
    ASSERT_EQ (editorZoom::readSavedZoom (settings()), std::optional<float> (1.5f));

    // A closed and reopened editor, and one of a new processor, open at the user's zoom.
    rig->editor = std::make_unique<KitEditor> (rig->processor);
    EXPECT_EQ (rig->editor->getZoom(), 1.5f);
    EXPECT_TRUE (rig->editor->hasSavedZoom());
    window.reset();
    // A new processor too, so the zoom can only have come from the settings file.
    rig = std::make_unique<KitEditorRig>();
    EXPECT_EQ (rig->editor->getZoom(), 1.5f);

    // The zoom menu is drawn at the editor's zoom too.
    window = std::make_unique<guiTest::TestWindow> (*rig->editor);
    ASSERT_TRUE (window->showAndWait());
    guiTest::click (rig->editor->getZoomButton());
    ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] { return (menu = guiTest::topModalComponent()) != nullptr; }));
    // The menu is left open; close() dismisses it in TearDown.
    EXPECT_NEAR (menu->getDesktopScaleFactor(), 1.5f, 1e-4);
}

TEST_F (EditorZoom, TheHostsScaleMultipliesTheZoomAndBadScalesAreIgnored)
{
    openAt (1.25f);
    auto& editor = *rig->editor;
    editor.setScaleFactor (1.5f);
    // 1.25 × 1.5. All three numbers are exact in binary, so the transforms can be compared with
    // ==.
    EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (1.875f));
    // NaN compares false with everything, so a test for "zero or less" alone would let it through,
    // and infinity would pass it as well.
    for (const float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        editor.setScaleFactor (bad);
        EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (1.875f)) << bad;
    }
    editor.setZoom (std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ (editor.getZoom(), 1.25f);
    // A finite zoom out of range is brought to the nearest limit, whereas NaN leaves the zoom as
    // it was.
    editor.setZoom (9.0f, false);
    EXPECT_EQ (editor.getZoom(), 2.0f);
    EXPECT_EQ (window->frame().getWidth(), 3300); // 1100 × 2 × 1.5
}

TEST_F (EditorZoom, ResizingTheWindowZoomsWithinTheLimits)
{
    openAt (1.0f);
    auto& editor = *rig->editor;
    editor.setSize (1375, 978); // what a host or the window's corner asks for
    // The size asked for turns into a zoom, 1375 / 1100 = 1.25, and the layout goes back to its
    // own size.
    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 1100, 782));
    EXPECT_FLOAT_EQ (editor.getZoom(), 1.25f);
    EXPECT_EQ (window->frame().getWidth(), 1375);
    editor.setSize (100, 100);
    // 100 / 1100 is about 0.09, so the lower limit applies.
    EXPECT_FLOAT_EQ (editor.getZoom(), 0.5f);
    // The corner's last size is written once it rests.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([] { return editorZoom::readSavedZoom (settings()).has_value(); }, 2000));
    // The wait above ends at the first value on disk, so this also shows that 1.25, passed on the
    // way, was not written.
    EXPECT_EQ (editorZoom::readSavedZoom (settings()), std::optional<float> (0.5f));
}

TEST_F (EditorZoom, AMissingBrokenHostileOrOutOfRangeSettingsFileGivesTheDefault)
{
    const auto file = settings();
    // Numbers out of range are rejected here and not clamped as setZoom() does. "1.5x" must fail
    // although it starts with a good number. The last two have a good zoom but also a processing
    // instruction, or 2,097,152 characters of text.
    const juce::String bodies[] = {
        "",
        "garbage, not XML",
        "<EDITOR_SETTINGS zoom=\"NaN\"/>",
        "<EDITOR_SETTINGS zoom=\"nan\"/>",
        "<EDITOR_SETTINGS zoom=\"inf\"/>",
        "<EDITOR_SETTINGS zoom=\"0\"/>",
        "<EDITOR_SETTINGS zoom=\"1e9\"/>",
        "<EDITOR_SETTINGS zoom=\"-1.5\"/>",
        "<EDITOR_SETTINGS zoom=\"1.5x\"/>",
        "<EDITOR_SETTINGS/>",
        "<OTHER zoom=\"1.5\"/>",
        "<EDITOR_SETTINGS zoom=\"1.5\"><?x?></EDITOR_SETTINGS>",
        "<EDITOR_SETTINGS zoom=\"1.5\">" + juce::String::repeatedString ("x", 2 << 20) + "</EDITOR_SETTINGS>",
    };
    for (const auto& body : bodies)
    {
        ASSERT_TRUE (file.replaceWithText (body));
        EXPECT_FALSE (editorZoom::readSavedZoom (file).has_value()) << body.substring (0, 60);
        // Built after the file is written, because the editor takes its zoom from there when it is
        // made.
        KitEditorRig fresh;
        EXPECT_EQ (fresh.editor->getZoom(), 1.0f) << body.substring (0, 60); // Xvfb's screen fits 100 %
        EXPECT_FALSE (fresh.editor->hasSavedZoom());
    }
    // Replaced at the next change.
    KitEditorRig fresh;
    // True writes the zoom to the file at once, over the last of the bad bodies.
    fresh.editor->setZoom (1.75f, true);
    EXPECT_EQ (editorZoom::readSavedZoom (file), std::optional<float> (1.75f));
}

// Calculates from plain numbers, so it needs neither the fixture nor a display.
TEST (EditorZoomDefault, TheLargestStepThatFitsTheScreen)
{
    const juce::Point<int> window { 1102, 810 };
    EXPECT_EQ (editorZoom::largestFittingStep ({ 0, 0, 1920, 1080 }, window), 1.0f);
    // 810 is higher than 768, so 100 % does not fit; at 75 % the window needs 826.5 x 607.5.
    EXPECT_EQ (editorZoom::largestFittingStep ({ 0, 0, 1366, 768 }, window), 0.75f);
    EXPECT_EQ (editorZoom::largestFittingStep ({ 0, 0, 1366, 740 }, window), 0.75f);
    // 75 % would need 826.5 of the 800 pixels across, so it is 50 %.
    EXPECT_EQ (editorZoom::largestFittingStep ({ 0, 0, 800, 600 }, window), 0.5f);
    // Even 50 % needs 551 x 405 here; the smallest step is the answer when none fits.
    EXPECT_EQ (editorZoom::largestFittingStep ({ 0, 0, 300, 200 }, window), 0.5f);
    // 200 % would fit, at 2204 x 1620, but the default never goes above 100 %.
    EXPECT_EQ (editorZoom::largestFittingStep ({ 0, 0, 3840, 2160 }, window), 1.0f);
}

} // namespace odachron

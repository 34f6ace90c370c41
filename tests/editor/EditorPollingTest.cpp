// When the editor polls the processor and how often its window repaints: at 30 Hz while it is
// on the screen and nobody works in it, at the display's rate while someone does, and not at all
// while it does not show, with one tick that catches up on everything as soon as it shows again.
#include "KitEditorRig.h"
#include "harness/Mouse.h"
#include "harness/WindowTest.h"

namespace
{
    /** Counts the repaint ticks of a window (its vblank callbacks). */
    struct RepaintTicks : juce::ComponentPeer::VBlankListener
    {
        explicit RepaintTicks (juce::ComponentPeer& p) : peer (&p) { peer->addVBlankListener (this); }
        ~RepaintTicks() override
        {
            if (juce::ComponentPeer::isValidPeer (peer))
                peer->removeVBlankListener (this);
        }
        void onVBlank() override { ++count; }

        /** Ticks per second over the next milliseconds. */
        double rateOver (int milliseconds)
        {
            const int before = count;
            const auto start = juce::Time::getMillisecondCounterHiRes();
            guiTest::runMessageLoopFor (milliseconds);
            return (count - before) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - start);
        }

        juce::ComponentPeer* peer;
        int count = 0;
    };

    class EditorPolling : public RigWindowTest
    {
    protected:
        EditorPolling() : RigWindowTest (false) {} // the test shows the window itself

        void SetUp() override
        {
            RigWindowTest::SetUp();
            // Away from where the window opens, so that it does not open under the pointer.
            guiTest::movePointerTo (juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() - juce::Point<int> (1, 1));
        }

        bool hasTooltipWindow()
        {
            for (auto* child : rig->editor->getChildren())
                if (dynamic_cast<juce::TooltipWindow*> (child) != nullptr)
                    return true;
            return false;
        }

        /** Polls per second over the next milliseconds. */
        double pollRateOver (int milliseconds)
        {
            const int before = rig->editor->getPollCount();
            guiTest::runMessageLoopFor (milliseconds);
            return (rig->editor->getPollCount() - before) * 1000.0 / milliseconds;
        }
    };
}

TEST_F (EditorPolling, PollsOnlyWhileShowingAndCatchesUpInOneTickWhenShownAgain)
{
    auto& editor = *rig->editor;
    EXPECT_FALSE (editor.isPolling()); // not in a window yet
    guiTest::runMessageLoopFor (100);
    EXPECT_EQ (editor.getPollCount(), 0);

    ASSERT_TRUE (window->showAndWait());
    EXPECT_TRUE (editor.isPolling());
    EXPECT_EQ (editor.getPreviewCount(), 1); // caught up at once: preview, note lines
    EXPECT_EQ (rig->pad (0).noteLine, editor.padNoteLine (0));

    window->frame().setVisible (false);
    EXPECT_FALSE (editor.isPolling());
    const int pollsWhenHidden = editor.getPollCount();

    // While hidden: a hit, a new note and a changed sound go unseen.
    rig->processor.padPressMask.fetch_or (1u << 3);
    rig->processBlock();
    rig->processor.clearNotesForPad (3);
    setParameter (rig->processor, rig->processor.kit.pads[0].muteParamId, 1.0f);
    guiTest::runMessageLoopFor (300);
    EXPECT_EQ (editor.getPollCount(), pollsWhenHidden);
    EXPECT_EQ (rig->pad (3).flash, 0.0f);
    EXPECT_NE (rig->pad (3).noteLine, "No notes");
    EXPECT_EQ (editor.getPreviewCount(), 1);

    // Shown again: everything at once, in one tick.
    window->frame().setVisible (true);
    EXPECT_TRUE (editor.isPolling());
    EXPECT_EQ (editor.getPollCount(), pollsWhenHidden + 1);
    EXPECT_EQ (rig->pad (3).flash, 1.0f);
    EXPECT_EQ (rig->pad (3).noteLine, "No notes");
    EXPECT_EQ (editor.getPreviewCount(), 2);

    // Then at 30 Hz: the flash fades over the next ten ticks.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return rig->pad (3).flash == 0.0f; }, 2000));

    // Out of its window: no ticks at all.
    window->close();
    EXPECT_FALSE (editor.isPolling());
    const int pollsWhenClosed = editor.getPollCount();
    guiTest::runMessageLoopFor (300);
    EXPECT_EQ (editor.getPollCount(), pollsWhenClosed);
}

TEST_F (EditorPolling, TheWindowRepaintsAt30HzWhileNobodyWorksInItAndAtTheDisplaysRateWhileSomeoneDoes)
{
    auto& editor = *rig->editor;
    ASSERT_TRUE (window->showAndWait());
    ASSERT_NE (window->peer(), nullptr);
    RepaintTicks ticks (*window->peer());

    // Nobody there: 30 repaint ticks a second, each one a poll; no tooltip window.
    guiTest::runMessageLoopFor (500);
    EXPECT_NEAR (ticks.rateOver (1000), 30.0, 6.0);
    EXPECT_NEAR (pollRateOver (1000), 30.0, 6.0);
    EXPECT_FALSE (hasTooltipWindow());

    // The mouse moves over a pad: at once the display's rate (Xvfb reports none: JUCE's 100 Hz),
    // still polling at 30 Hz, and tooltips.
    guiTest::mouseMove (rig->pad (2), { 10, 10 });
    guiTest::runMessageLoopFor (50);
    EXPECT_GT (ticks.rateOver (500), 60.0);
    EXPECT_NEAR (pollRateOver (1000), 32.0, 7.0);
    EXPECT_TRUE (hasTooltipWindow());

    // A while after the last input: 30 Hz again, without tooltips.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! hasTooltipWindow(); }, WindowPacer::presenceMs + 1000));
    guiTest::runMessageLoopFor (300);
    EXPECT_NEAR (ticks.rateOver (1000), 30.0, 6.0);

    // JUCE gives the window its display's rate again when its bounds change; the pacer takes
    // it back.
    rig->editor->setZoom (0.75f, false);
    guiTest::runMessageLoopFor (1500);
    EXPECT_NEAR (ticks.rateOver (1000), 30.0, 6.0);
    EXPECT_TRUE (editor.isPolling());
}

TEST_F (EditorPolling, AMinimisedWindowTicksOnceASecondAndShowsAtOnceWhenRestored)
{
    auto& editor = *rig->editor;
    ASSERT_TRUE (window->showAndWait());
    RepaintTicks ticks (*window->peer());

    guiTest::setMinimisedAsAWindowManagerWould (window->frame(), true);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! editor.isPolling(); }, 1500));
    const int polls = editor.getPollCount();
    guiTest::runMessageLoopFor (100);
    EXPECT_LE (ticks.rateOver (2000), 1.6);
    EXPECT_EQ (editor.getPollCount(), polls);

    // A hit while minimised is shown the moment the window is back, which paints at once.
    rig->processor.padPressMask.fetch_or (1u << 5);
    rig->processBlock();
    guiTest::setMinimisedAsAWindowManagerWould (window->frame(), false);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return editor.isPolling(); }, 200));
    EXPECT_EQ (rig->pad (5).flash, 1.0f);
    EXPECT_NEAR (ticks.rateOver (1000), 30.0, 6.0);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return guiTest::screenShows (window->frame(), 0.97f); }, 1000));
}

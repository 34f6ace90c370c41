// When the editor polls the processor and how often its window paints: at 30 Hz on a tick of
// its own while it is on the screen and nobody works in it (JUCE's repaint timer stopped), at
// the display's rate while someone does, and not at all while it does not show, with one tick
// that catches up on everything as soon as it shows again.
#include "KitEditorRig.h"
#include "editor/ParameterTreeFlush.h"
#include "harness/Mouse.h"
#include "harness/ThreadWakeUps.h"
#include "harness/WindowTest.h"

namespace odachron
{

namespace
{
    /** Counts the ticks of a window's own repaint timer (its vblank callbacks). */
    struct RepaintTicks : juce::ComponentPeer::VBlankListener
    {
        explicit RepaintTicks (juce::ComponentPeer& p) : peer (&p) { peer->addVBlankListener (this); }
        ~RepaintTicks() override
        {
            if (juce::ComponentPeer::isValidPeer (peer))
                peer->removeVBlankListener (this);
        }
        void onVBlank() override { ++count; }

        juce::ComponentPeer* peer;
        int count = 0;
    };

    /** A corner of the window that asks to be painted again each time it is painted, so it
        counts how often the window paints while something changes. */
    struct Animation : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            ++count;
            g.fillAll (juce::Colours::black);
            repaint();
        }
        int count = 0;
    };

    /** Per second over one stretch of the message loop. */
    struct Rates
    {
        double ownTimerTicks, paints, polls;
    };

    class EditorPolling : public RigWindowTest
    {
    protected:
        EditorPolling() : RigWindowTest (false) {} // the test shows the window itself

        void SetUp() override
        {
            RigWindowTest::SetUp();
            if (IsSkipped())
                return;
            // Away from where the window opens, so that it does not open under the pointer.
            guiTest::movePointerTo (juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() - juce::Point<int> (1, 1));
            animation.setBounds (0, 0, 2, 2);
            window->frame().addAndMakeVisible (animation);
        }

        void TearDown() override
        {
            ticks.reset();
            RigWindowTest::TearDown();
        }

        bool show()
        {
            if (! window->showAndWait())
                return false;
            ticks = std::make_unique<RepaintTicks> (*window->peer());
            return true;
        }

        bool hasTooltipWindow()
        {
            for (auto* child : rig->editor->getChildren())
                if (dynamic_cast<juce::TooltipWindow*> (child) != nullptr)
                    return true;
            return false;
        }

        Rates ratesOver (int milliseconds)
        {
            const int ticksBefore = ticks->count, paintsBefore = animation.count, pollsBefore = rig->editor->getPollCount();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            guiTest::runMessageLoopFor (milliseconds);
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            return { (ticks->count - ticksBefore) / seconds, (animation.count - paintsBefore) / seconds,
                     (rig->editor->getPollCount() - pollsBefore) / seconds };
        }

        /** The value the parameter tree's own ValueTree holds for a parameter. */
        float treeValue (const juce::String& id)
        {
            return (float) rig->processor.valueTreeState.state.getChildWithProperty ("id", id).getProperty ("value");
        }

        /** A parameter's value as a processor restored from the rig's saved state has it. */
        float savedValue (const juce::String& id)
        {
            juce::MemoryBlock state;
            rig->processor.getStateInformation (state);
            KitProcessor restored;
            restored.setStateInformation (state.getData(), (int) state.getSize());
            return restored.valueTreeState.getRawParameterValue (id)->load();
        }

        Animation animation;
        std::unique_ptr<RepaintTicks> ticks;
    };
}

TEST_F (EditorPolling, PollsOnlyWhileShowingAndCatchesUpInOneTickWhenShownAgain)
{
    auto& editor = *rig->editor;
    EXPECT_FALSE (editor.isPolling()); // not in a window yet
    guiTest::runMessageLoopFor (100);
    EXPECT_EQ (editor.getPollCount(), 0);

    ASSERT_TRUE (show());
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

TEST_F (EditorPolling, AnIdleWindowPaintsAndPollsAt30HzWithoutJucesTimersAndAtTheDisplaysRateWhileSomeoneWorks)
{
    ASSERT_TRUE (show());
    const auto timerThreads = guiTest::threadsNamed ("JUCE Timer");
    ASSERT_EQ (timerThreads.size(), 1);

    // Nobody there: JUCE's repaint timer rests; the window paints 30 times a second, each time
    // after a poll; no tooltip window. JUCE's timer thread wakes only for its own loop (10 a
    // second), not for the window.
    guiTest::runMessageLoopFor (500);
    auto rates = ratesOver (1000);
    EXPECT_LE (rates.ownTimerTicks, 1.0);
    EXPECT_NEAR (rates.paints, 30.0, 6.0);
    EXPECT_NEAR (rates.polls, 30.0, 6.0);
    EXPECT_FALSE (hasTooltipWindow());
    EXPECT_LE (guiTest::wakeUpsIn (timerThreads, 2000), 2 * 13);

    // The mouse moves over a pad: at once the window's own timer at the display's rate (Xvfb
    // reports none: JUCE's 100 Hz), still polling at 30 Hz, and tooltips. (JUCE's tick paints
    // only every other time while each paint waits for the X server's report of the last.)
    guiTest::mouseMove (rig->pad (2), { 10, 10 });
    guiTest::runMessageLoopFor (50);
    rates = ratesOver (1000);
    EXPECT_GT (rates.ownTimerTicks, 60.0);
    EXPECT_GT (rates.paints, 40.0);
    EXPECT_NEAR (rates.polls, 32.0, 7.0);
    EXPECT_TRUE (hasTooltipWindow());

    // A while after the last input: 30 Hz on its own tick again, without tooltips.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! hasTooltipWindow(); }, WindowPacer::presenceMs + 1000));
    guiTest::runMessageLoopFor (300);
    rates = ratesOver (1000);
    EXPECT_LE (rates.ownTimerTicks, 1.0);
    EXPECT_NEAR (rates.paints, 30.0, 6.0);
    EXPECT_NEAR (rates.polls, 30.0, 6.0);

    // JUCE starts the window's timer again when its bounds change; the pacer stops it again.
    rig->editor->setZoom (0.75f, false);
    guiTest::runMessageLoopFor (1000);
    rates = ratesOver (1000);
    EXPECT_LE (rates.ownTimerTicks, 1.0);
    EXPECT_NEAR (rates.paints, 30.0, 6.0);
    EXPECT_NEAR (rates.polls, 30.0, 6.0);
    EXPECT_TRUE (rig->editor->isPolling());
}

TEST_F (EditorPolling, AMinimisedWindowCostsNoJuceTimerAndShowsAtOnceWhenRestored)
{
    auto& editor = *rig->editor;
    ASSERT_TRUE (show());
    const auto timerThreads = guiTest::threadsNamed ("JUCE Timer");
    ASSERT_EQ (timerThreads.size(), 1);

    guiTest::setMinimisedAsAWindowManagerWould (window->frame(), true);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! editor.isPolling(); }, 2500));
    guiTest::runMessageLoopFor (100);

    // Minimised: no poll, no paint, no tick of the window's timer, so JUCE's timer thread wakes
    // only for its own loop (10 a second).
    const auto rates = ratesOver (2000);
    EXPECT_EQ (rates.ownTimerTicks, 0.0);
    EXPECT_EQ (rates.paints, 0.0);
    EXPECT_EQ (rates.polls, 0.0);
    EXPECT_LE (guiTest::wakeUpsIn (timerThreads, 2000), 2 * 13);

    // A hit while minimised is shown the moment the window is back, which paints at once.
    rig->processor.padPressMask.fetch_or (1u << 5);
    rig->processBlock();
    guiTest::setMinimisedAsAWindowManagerWould (window->frame(), false);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return editor.isPolling(); }, 200));
    EXPECT_EQ (rig->pad (5).flash, 1.0f);
    EXPECT_NEAR (ratesOver (1000).paints, 30.0, 6.0);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return guiTest::screenShows (window->frame(), 0.97f); }, 1000));
}

TEST_F (EditorPolling, TheParameterTreesFlushTimerRestsWhileTheEditorIsOpenAndTheSavedStateStaysWhole)
{
    const juce::String tune ("odaikoTune");
    EXPECT_FALSE (isParameterTreeFlushing (rig->processor.valueTreeState)); // the rig's editor exists
    ASSERT_TRUE (show());

    // What moves while the editor is open is saved whole: the saved state copies the values in.
    setParameter (rig->processor, tune, 60.0f);
    guiTest::runMessageLoopFor (600);
    EXPECT_FALSE (isParameterTreeFlushing (rig->processor.valueTreeState));
    EXPECT_FLOAT_EQ (savedValue (tune), 60.0f);

    // The editor closed, the timer runs again and copies in what moved.
    setParameter (rig->processor, tune, 70.0f);
    ticks.reset();
    window.reset();
    rig->editor.reset();
    EXPECT_TRUE (isParameterTreeFlushing (rig->processor.valueTreeState));
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return treeValue (tune) == 70.0f; }, 1000));
}

} // namespace odachron

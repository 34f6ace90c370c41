// When the editor polls the processor: at 30 Hz while it is on the screen, not at all while it
// is not, with one tick that catches up on everything as soon as it shows again.
#include "KitEditorRig.h"
#include "harness/WindowTest.h"

namespace
{
    class EditorPolling : public RigWindowTest
    {
    protected:
        EditorPolling() : RigWindowTest (false) {} // the test shows the window itself
    };
}

TEST_F (EditorPolling, PollsOnlyWhileShowingAndCatchesUpInOneTickWhenShownAgain)
{
    auto& editor = *rig->editor;
    EXPECT_FALSE (editor.isPolling()); // not in a window yet
    EXPECT_FALSE (editor.isTimerRunning());

    ASSERT_TRUE (window->showAndWait());
    EXPECT_TRUE (editor.isPolling());
    EXPECT_EQ (editor.getPreviewCount(), 1); // caught up at once: preview, note lines
    EXPECT_EQ (rig->pad (0).noteLine, editor.padNoteLine (0));

    window->frame().setVisible (false);
    EXPECT_FALSE (editor.isPolling());

    // While hidden: a hit, a new note and a changed sound go unseen.
    rig->processor.padPressMask.fetch_or (1u << 3);
    rig->processBlock();
    rig->processor.clearNotesForPad (3);
    setParameter (rig->processor, rig->processor.kit.pads[0].muteParamId, 1.0f);
    guiTest::runMessageLoopFor (300);
    EXPECT_EQ (rig->pad (3).flash, 0.0f);
    EXPECT_NE (rig->pad (3).noteLine, "No notes");
    EXPECT_EQ (editor.getPreviewCount(), 1);

    // Shown again: everything at once, before the first timer tick.
    window->frame().setVisible (true);
    EXPECT_TRUE (editor.isPolling());
    EXPECT_EQ (rig->pad (3).flash, 1.0f);
    EXPECT_EQ (rig->pad (3).noteLine, "No notes");
    EXPECT_EQ (editor.getPreviewCount(), 2);

    // Then at 30 Hz: the flash fades over the next ten ticks.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return rig->pad (3).flash == 0.0f; }, 2000));

    // Out of its window (which tells the editor nothing): within half a second, no timer at all.
    window->close();
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! editor.isTimerRunning(); }, 1000));
    EXPECT_FALSE (editor.isPolling());
}

// The plug-in's editor as a host opens it: through the built VST3 and LV2 bundles, in a real
// window of the host's, with the plug-in drawing into its own embedded X window.
#include "editor/harness/WindowTest.h"
#include "host/BundleHost.h"

namespace odachron
{

using bundleHost::Format;

namespace
{
    const juce::Rectangle<int> editorArea { 0, 0, 1100, 782 };
    const juce::Colour editorBackground { 0xff14161bu };

    /** The IDs of the process's threads named "JUCE Timer": JUCE's timer threads, one per copy
        of JUCE in the process (the host's, and the plug-in's own). */
    juce::StringArray timerThreads()
    {
        juce::StringArray ids;
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == "JUCE Timer")
                ids.add (task.getFileName());
        return ids;
    }

    long voluntarySwitches (const juce::String& thread)
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/self/task/" + thread + "/status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return 0;
    }

    /** How often the given threads woke up during ms milliseconds of the message loop. A
        timer thread waits until its next timer is due, so for timer threads this counts the
        ticks of every timer they run. */
    long wakeUpsIn (const juce::StringArray& threads, int ms)
    {
        auto count = [&]
        {
            long total = 0;
            for (const auto& thread : threads)
                total += voluntarySwitches (thread);
            return total;
        };
        const auto before = count();
        guiTest::runMessageLoopFor (ms);
        return count() - before;
    }

    class HostedEditor : public guiTest::WindowTest, public ::testing::WithParamInterface<Format>
    {
    protected:
        void SetUp() override
        {
            guiTest::WindowTest::SetUp();
            if (IsSkipped())
                return;
            {
                // JUCE starts its timer thread, from the message loop, for the first timer: have
                // the host's running before the plug-in starts its own.
                struct Idle : juce::Timer { void timerCallback() override {} } idle;
                idle.startTimer (1000);
                guiTest::runMessageLoopUntil ([] { return timerThreads().size() == 1; }, 1000);
            }
            hostTimerThreads = timerThreads();
            juce::String error;
            plugin = bundleHost::load (GetParam(), 48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        void TearDown() override
        {
            plugin.reset();
            guiTest::WindowTest::TearDown();
        }

        /** Opens the editor in a window as a host does, waits until the plug-in's own window
            is on the screen, then closes it as a host does: the editor first, then the window. */
        void openAndClose (const std::function<void (juce::AudioProcessorEditor&, guiTest::TestWindow&)>& whileOpen = {})
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            guiTest::TestWindow window (*editor);
            window.showAndWait (200); // the host's own part draws black; the plug-in draws later
            EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] {
                return guiTest::foreignWindowsBelow (window.frame()).contains (editorArea);
            })) << "the plug-in's window never showed at 1100 x 782";
            if (whileOpen)
                whileOpen (*editor, window);
            editor.reset();
            guiTest::runMessageLoopFor (20);
        }

        /** The timer threads that came with the plug-in. */
        juce::StringArray pluginTimerThreads() const
        {
            auto threads = timerThreads();
            for (const auto& thread : hostTimerThreads)
                threads.removeString (thread);
            return threads;
        }

        juce::StringArray hostTimerThreads;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_P (HostedEditor, ReportsAnEditorThatOpensAt1100By782AndDraws)
{
    ASSERT_TRUE (plugin->hasEditor());
    openAndClose ([this] (juce::AudioProcessorEditor& editor, guiTest::TestWindow&) {
        EXPECT_EQ (editor.getLocalBounds(), editorArea);
        EXPECT_EQ (plugin->getActiveEditor(), &editor);
        // JUCE 7.0.5's LV2 host leaves the inner window it embeds the plug-in's view into at
        // 1 x 1, so only the VST3 view reaches the screen in this host.
        if (GetParam() == Format::vst3)
        {
            EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] {
                const auto pixels = guiTest::grabScreen (editor.getScreenBounds());
                return pixels.isValid() && pixels.getPixelAt (5, 50) == editorBackground
                       && pixels.getPixelAt (1090, 770) == editorBackground;
            })) << "the plug-in did not draw its background";
        }
    });
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST_P (HostedEditor, ClosingAndReopeningTenTimesLeavesNoWindowOrTimerBehind)
{
    // The first editor may leave the plug-in's one-off windows and timers behind.
    openAndClose();
    const int windowsAfterFirst = guiTest::countXWindows();
    const auto wakeUpsAfterFirst = wakeUpsIn (pluginTimerThreads(), 500);
    long openWakeUps = 0;
    for (int i = 0; i < 10; ++i)
        openAndClose ([&] (juce::AudioProcessorEditor&, guiTest::TestWindow&) {
            if (i == 0)
            {
                guiTest::runMessageLoopFor (1000); // past the first tick's preview (slow in Debug)
                openWakeUps = wakeUpsIn (pluginTimerThreads(), 500);
            }
        });

    EXPECT_EQ (guiTest::countXWindows(), windowsAfterFirst);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    // An open editor's 30 Hz poll wakes the plug-in's timer thread about 15 times in 500 ms;
    // ten closed editors must not wake it more than the first closed one did.
    const auto closedWakeUps = wakeUpsIn (pluginTimerThreads(), 500);
    EXPECT_GE (openWakeUps, wakeUpsAfterFirst + 12) << "the measurement cannot see an open editor";
    EXPECT_LE (closedWakeUps, wakeUpsAfterFirst + 5) << "after the first " << wakeUpsAfterFirst << ", open " << openWakeUps;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });

} // namespace odachron

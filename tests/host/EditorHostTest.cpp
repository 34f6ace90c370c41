// The plug-in's editor as a host opens it: through the built VST3 and LV2 bundles, in a real
// window of the host's, with the plug-in drawing into its own embedded X window.
#include "editor/harness/ThreadWakeUps.h"
#include "editor/harness/WindowTest.h"
#include "host/BundleHost.h"

namespace odachron
{

using bundleHost::Format;

namespace
{
    const juce::Rectangle<int> editorArea { 0, 0, 1100, 782 };
    const juce::Colour editorBackground { 0xff14161bu };

    /** JUCE's timer threads: one per copy of JUCE in the process (the host's, and the plug-in's own). */
    juce::StringArray timerThreads() { return guiTest::threadsNamed ("JUCE Timer"); }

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
    const int timerDescriptorsAfterFirst = guiTest::countTimerDescriptors();
    ASSERT_EQ (pluginTimerThreads().size(), 1);
    const auto wakeUpsAfterFirst = guiTest::wakeUpsIn (pluginTimerThreads(), 1000);
    int openTimerDescriptors = 0;
    for (int i = 0; i < 10; ++i)
        openAndClose ([&] (juce::AudioProcessorEditor&, guiTest::TestWindow&) {
            if (i == 0)
                openTimerDescriptors = guiTest::countTimerDescriptors();
        });

    EXPECT_EQ (guiTest::countXWindows(), windowsAfterFirst);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    // An open editor paces its window with a timer descriptor on the event loop; ten closed
    // editors leave no descriptor behind, nor a JUCE timer: the plug-in's timer thread wakes no
    // more than after the first. Ten timers left behind, even at 1 Hz, would add 20 or more
    // wake-ups a second; the parameter tree's flush timer, which restarts at 10 Hz when an
    // editor closes, moves the count by a few either way.
    const auto closedWakeUps = guiTest::wakeUpsIn (pluginTimerThreads(), 1000);
    EXPECT_EQ (openTimerDescriptors, timerDescriptorsAfterFirst + 1) << "the measurement cannot see an open editor";
    EXPECT_EQ (guiTest::countTimerDescriptors(), timerDescriptorsAfterFirst);
    EXPECT_LE (closedWakeUps, wakeUpsAfterFirst + 12) << "after the first " << wakeUpsAfterFirst;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });

} // namespace odachron

// The built Standalone as a user starts it: on a fresh 1366 x 768 screen, the most common laptop
// size, it opens whole on the screen; a settings file that JUCE's own parser would hang or crash
// on is moved aside and the app starts with its defaults. The outer test starts this program
// again under a fresh Xvfb of that size, where the inner test starts the Standalone.
#include "editor/harness/MessageLoop.h"
#include "host/FreshXServer.h"
#include "editor/harness/XDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    constexpr const char* childVariable = "ODACHRON_STANDALONE_START_CHILD";
    const juce::Rectangle<int> laptopScreen { 0, 0, 1366, 768 };

    bool isChild() { return freshXServer::isChild (childVariable); }

    juce::File settingsFileIn (const juce::File& home)
    {
        return home.getChildFile (".config/Taborix Odachron.settings");
    }

    /** Starts the Standalone with HOME at home, waits for its window, and returns where it lies
        (empty when it never showed); the app is ended after that. */
    juce::Rectangle<int> startAndFindWindow (const juce::File& home)
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        juce::ChildProcess app;
        const bool started = app.start (juce::StringArray { ODACHRON_STANDALONE }, 0);
        EXPECT_TRUE (started);
        if (! started)
            return {};
        juce::Rectangle<int> window;
        guiTest::runMessageLoopUntil ([&] {
            for (const auto& w : guiTest::viewableTopLevelWindows())
                if (w.getWidth() > 400)
                    window = w;
            return ! window.isEmpty() || ! app.isRunning();
        }, 20000);
        EXPECT_TRUE (app.isRunning()) << "the Standalone ended";
        app.kill();
        app.waitForProcessToFinish (5000);
        return window;
    }
}

TEST (StandaloneStart, OpensWholeOnALaptopScreenAndSetsHostileSettingsAside)
{
    if (isChild())
        GTEST_SKIP() << "the outer test";
    if (! juce::File (ODACHRON_STANDALONE).existsAsFile())
        GTEST_SKIP() << "no Standalone in this build (instrumented builds skip it)";
    const auto run = freshXServer::runSelf (childVariable, "1366x768x24", "StandaloneOnALaptopScreen.*");
    EXPECT_TRUE (freshXServer::passedItsOneTest (run));
}

TEST (StandaloneOnALaptopScreen, StartsWholeOnScreenWithFreshOrHostileSettings)
{
    if (! isChild())
        GTEST_SKIP() << "runs as a separate program on a fresh 1366 x 768 X server";
    ASSERT_TRUE (guiTest::hasXDisplay());

    const juce::String hostile[] = { "processing-instruction.settings", "nested-30000.settings" };
    const juce::String cases[] = { {}, hostile[0], hostile[1] };
    for (const auto& fixtureName : cases)
    {
        const auto home = juce::File::createTempFile ("standalone-home");
        ASSERT_TRUE (home.getChildFile (".config").createDirectory());
        const auto settings = settingsFileIn (home);
        juce::MemoryBlock fixture;
        if (fixtureName.isNotEmpty())
        {
            ASSERT_TRUE (juce::File (ODACHRON_HOSTILE_FIXTURES).getChildFile ("settings").getChildFile (fixtureName).loadFileAsData (fixture));
            ASSERT_TRUE (settings.replaceWithData (fixture.getData(), fixture.getSize()));
        }

        const auto window = startAndFindWindow (home);
        EXPECT_FALSE (window.isEmpty()) << "no window with " << fixtureName;
        EXPECT_TRUE (laptopScreen.contains (window)) << window.toString() << " with " << fixtureName;
        if (fixtureName.isNotEmpty())
        {
            juce::MemoryBlock kept;
            EXPECT_TRUE (settings.getSiblingFile (settings.getFileName() + ".broken").loadFileAsData (kept)) << fixtureName;
            EXPECT_EQ (kept, fixture) << "the hostile file is kept, unchanged, beside";
        }
        home.deleteRecursively();
    }
}

#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace odachron
{

/** The body of a test program's main: runs every test with HOME pointing at a fresh temporary
    folder, so nothing a test does touches the user's presets or settings, and with JUCE's
    message manager initialised. */
inline int runTestsInTemporaryHome (int argc, char** argv)
{
    auto home = juce::File::createTempFile ("home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}

} // namespace odachron

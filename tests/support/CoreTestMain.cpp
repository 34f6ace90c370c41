// The core test programs need no HOME: it points at a folder that does not exist, and the
// program fails if anything created it.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("odachron-core-tests-home", "", false);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    int result = RUN_ALL_TESTS();
    if (home.exists())
    {
        std::fprintf (stderr, "A core test wrote into HOME (%s)\n", home.getFullPathName().toRawUTF8());
        home.deleteRecursively();
        result = 1;
    }
    return result;
}

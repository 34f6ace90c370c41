// The main of test programs that open windows: as the other test programs' (a temporary HOME,
// JUCE's message manager), with the X display prepared first so JUCE's windows survive a
// server without a window manager.
#include "harness/XDisplay.h"
#include "support/RunTestsInTemporaryHome.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    // A program started to play a host with no X preparation of its own (tests/host/BareXServerTest.cpp)
    if (std::getenv ("ODACHRON_BARE_X_SERVER_CHILD") == nullptr)
        odachron::guiTest::prepareXDisplay();
    return odachron::runTestsInTemporaryHome (argc, argv);
}

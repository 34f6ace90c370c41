// The main of test programs that open windows: as the other test programs' (a temporary HOME,
// JUCE's message manager), with the X display prepared first so JUCE's windows survive a
// server without a window manager.
#include "harness/XDisplay.h"
#include "support/RunTestsInTemporaryHome.h"

int main (int argc, char** argv)
{
    guiTest::prepareXDisplay();
    return runTestsInTemporaryHome (argc, argv);
}

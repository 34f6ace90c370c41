#pragma once

#include "harness/MessageLoop.h"
#include "harness/TestWindow.h"
#include "harness/XDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace odachron
{

namespace guiTest
{
    /** Lets pending X replies arrive, then expects that the X server reported no error. */
    inline void expectNoXErrors()
    {
        runMessageLoopFor (20);
        const auto errors = recordedXErrors();
        EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
    }

    /** Base of tests that open real windows: skipped without an X display, failed when DISPLAY
        names one that cannot be opened, and failed when the X server reported an error during
        the test. */
    class WindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! hasXDisplay() && displayWanted())
                FAIL() << "cannot open the X display " << std::getenv ("DISPLAY");
            if (! hasXDisplay())
                GTEST_SKIP() << "needs an X display (run under xvfb-run)";
            clearXErrors();
        }

        void TearDown() override
        {
            if (hasXDisplay())
                expectNoXErrors();
        }
    };
}

} // namespace odachron

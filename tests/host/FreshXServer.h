#pragma once

#include "support/JuceReports.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

/** Runs this test program again under a fresh Xvfb (xvfb-run -a), with childVariable set in its
    environment so the inner tests know they are the ones to run. */
namespace freshXServer
{
    struct Run
    {
        bool started = false;
        bool finished = false;
        juce::uint32 exitCode = 0;
        juce::String output;
    };

    inline bool isChild (const char* childVariable) { return std::getenv (childVariable) != nullptr; }

    /** Runs the tests that gtestFilter selects on a fresh server with the given Xvfb screen
        ("1280x1024x24"); false in started when xvfb-run is missing or would not start. */
    inline Run runSelf (const char* childVariable, const juce::String& screen, const juce::String& gtestFilter,
                        int timeoutMs = 120000)
    {
        Run run;
        const juce::File xvfbRun ("/usr/bin/xvfb-run");
        if (! xvfbRun.existsAsFile())
        {
            run.output = "needs xvfb-run (package xvfb)";
            return run;
        }
        setenv (childVariable, "1", 1);
        juce::ChildProcess child;
        run.started = child.start (juce::StringArray { xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 " + screen + " -nolisten tcp",
                                                       juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                       "--gtest_filter=" + gtestFilter });
        unsetenv (childVariable);
        if (! run.started)
            return run;
        run.output = child.readAllProcessOutput();
        run.finished = child.waitForProcessToFinish (timeoutMs);
        run.exitCode = child.getExitCode();
        return run;
    }

    /** Success when the inner program started, ended in time with status 0 and passed exactly one
        test; otherwise a failure that carries the inner program's output. */
    inline ::testing::AssertionResult passedItsOneTest (const Run& run)
    {
        if (! run.started)
            return ::testing::AssertionFailure() << "did not start: " << run.output;
        if (! run.finished)
            return ::testing::AssertionFailure() << "did not finish in time: " << run.output;
        if (run.exitCode != 0 || ! run.output.contains ("[  PASSED  ] 1 test."))
            return ::testing::AssertionFailure() << "exit status " << run.exitCode << ": " << run.output;
        return withoutJuceReports (run.output);
    }
}

#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** Where JUCE's debug checks are on (the sanitized build), a failed jassert and a leak report
    only print. In a test's own output ctest fails them (cmake/Tests.cmake); the output of a
    program a test starts is captured, so the test checks it here. */
inline ::testing::AssertionResult withoutJuceReports (const juce::String& output)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.contains ("JUCE Assertion failure") || line.contains ("Leaked objects detected"))
            return ::testing::AssertionFailure() << line;
    return ::testing::AssertionSuccess();
}

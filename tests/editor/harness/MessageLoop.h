#pragma once

#include <functional>

namespace odachron
{

/** Running JUCE's message loop inside a test for a bounded time. The plug-in's JUCE is built
    without modal loops, so there is no runDispatchLoopUntil: these dispatch one message at a
    time until a deadline. */
namespace guiTest
{
    /** Dispatches messages (timers, async updates, repaints) for about milliseconds ms. */
    void runMessageLoopFor (int milliseconds);

    /** Dispatches messages until done() is true or timeoutMs ms have passed; returns done(). */
    bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs = 5000);
}

} // namespace odachron

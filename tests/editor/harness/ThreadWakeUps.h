#pragma once

#include <juce_core/juce_core.h>

namespace odachron
{

/** What this process's threads and timers cost while a test runs its message loop: how often
    threads woke (a thread that sleeps until its next timer wakes once for each), read from
    /proc/self. */
namespace guiTest
{
    /** The IDs of this process's threads with the name given (JUCE's timer thread is
        "JUCE Timer": one per copy of JUCE in the process). */
    juce::StringArray threadsNamed (const juce::String& name);

    /** How often the given threads woke up during ms milliseconds of the message loop. */
    long wakeUpsIn (const juce::StringArray& threads, int ms);

    /** How many Linux timer descriptors (timerfd) the process holds open. */
    int countTimerDescriptors();
}

} // namespace odachron

#include "harness/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // Defined by JUCE's Linux event loop but not declared in its public headers.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace odachron
{

namespace guiTest
{
    namespace
    {
        void dispatchPending (juce::uint32 deadline)
        {
            // Returns at once when nothing is pending; the short sleep keeps the loop from spinning
            // while timers are due later.
            while (juce::Time::getMillisecondCounter() < deadline)
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    break;
        }
    }

    void runMessageLoopFor (int milliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
        do
        {
            dispatchPending (deadline);
            juce::Thread::sleep (1);
        } while (juce::Time::getMillisecondCounter() < deadline);
    }

    bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
                return done();
            dispatchPending (deadline);
            juce::Thread::sleep (1);
        }
        return true;
    }
}

} // namespace odachron

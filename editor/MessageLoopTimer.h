#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace odachron
{

/** A periodic callback on the message thread that wakes only that thread. On Linux it is a
    timerfd served by the message thread's own event loop (JUCE's loop in the Standalone and in
    LV2's idle calls, the host's run loop in VST3): one wake-up a tick, where a juce::Timer
    wakes JUCE's timer thread, which hands the tick over to the message thread and waits for it
    (about five wake-ups of the two threads a tick). Where the event loop does not take the
    descriptor, or on other systems, it runs on a juce::Timer. Ticks do not pile up: a tick
    late by several periods calls back once. Message thread only. */
class MessageLoopTimer
{
public:
    explicit MessageLoopTimer (std::function<void()> onTick);
    ~MessageLoopTimer();

    /** Starts or changes the rate (the first tick one period from now); 0 or less stops. */
    void startTimerHz (int timesPerSecond);
    void stopTimer() { startTimerHz (0); }

    /** Ticks a second, 0 when stopped. */
    int getRate() const noexcept { return rate; }
    /** True when the ticks come from the event loop's descriptor, not from a juce::Timer. */
    bool isOnTheEventLoop() const noexcept;

private:
    struct Ticks;
    std::function<void()> onTick;
    std::unique_ptr<Ticks> ticks;
    int rate = 0;
};

} // namespace odachron

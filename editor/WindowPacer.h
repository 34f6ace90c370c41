#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace odachron
{

/** Runs a component's periodic work in step with the repaints of the window it sits in, and
    sets how often that window repaints, so that a window nobody works in costs almost nothing:
    - someone works in the window (mouse or keys within the last few seconds, or typing in a text
      field of it): the window's own repaint timer at the display's rate, the work on its ticks
      about 30 times a second;
    - the component shows and nobody works in it: the window's timer stopped; 30 ticks a second
      of a MessageLoopTimer (one wake-up of the message thread each, where JUCE's timer costs
      about five) each run the work and then paint the window, so whatever the work changes is
      painted in the same tick;
    - it does not show (hidden, minimised, in no window): no work, and while its whole window does
      not show, the window's timer stopped and one tick a second that asks whether it shows
      again. Shown again, the work runs at once and the window repaints at 30 Hz again.
    Message thread only. */
class WindowPacer
{
public:
    struct Callbacks
    {
        std::function<void()> work;
        /** The work starts (true: the component shows) or stops. */
        std::function<void (bool)> workingChanged;
        /** Someone starts to work in the window, or has not for a while. */
        std::function<void (bool)> presenceChanged;
    };

    WindowPacer (juce::Component& owner, Callbacks callbacks);
    ~WindowPacer();

    /** False stops the work and gives the window its own rate (tests then drive the work). */
    void setEnabled (bool shouldRun);
    bool isWorking() const noexcept;
    bool isSomeonePresent() const noexcept;

    static constexpr int workPerSecond = 30;
    static constexpr int idleRepaintsPerSecond = 30;
    static constexpr int hiddenTicksPerSecond = 1;
    /** How long after the last mouse or key event someone counts as working in the window. */
    static constexpr int presenceMs = 6000;

private:
    class Watch;
    std::unique_ptr<Watch> watch;
};

} // namespace odachron

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Runs a component's periodic work on the repaint ticks of the window it sits in, and sets how
    often that window repaints, so that a window nobody works in costs almost nothing:
    - someone works in the window (mouse or keys within the last few seconds, or typing in a text
      field of it): the display's own rate, the work about 30 times a second;
    - the component shows and nobody works in it: 30 repaints a second, each running the work, so
      whatever the work changes is painted in the same tick;
    - it does not show (hidden, minimised, in no window): no work, and while its whole window does
      not show, one tick a second. Shown again, the work runs at once and the window repaints at
      its rate again.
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

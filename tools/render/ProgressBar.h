#pragma once

#include <juce_core/juce_core.h>

namespace odachron
{

/** A one-line progress bar with elapsed and remaining time on stderr. It appears only when
    stderr is a terminal and the work has run for more than a second, and clears its line when
    destroyed. */
class ProgressBar
{
public:
    explicit ProgressBar (bool allowed);
    ~ProgressBar();

    void update (double fraction);

    /** Clears the bar's line, so that later output starts on a clean line. */
    void finish();

    /** Clears the line for a message; the next update draws the bar again. */
    void clearLine();

private:
    bool enabled;
    bool shown = false;
    double startMs;
    double lastDrawMs = 0.0;
};

} // namespace odachron

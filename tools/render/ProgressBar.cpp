/*
 * Draws a text bar on stderr over its own previous line. The constructor settles whether there is
 * a bar at all, update redraws it at most ten times a second, clearLine wipes it and finish also
 * switches it off for good.
 */
#include "ProgressBar.h"

#include <iostream>
#include <unistd.h>

namespace odachron
{

namespace
{
    juce::String clock (double seconds)
    {
        const int s = juce::roundToInt (juce::jmax (0.0, seconds));
        return juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
    }
}

ProgressBar::ProgressBar (bool allowed)
    : enabled (allowed && isatty (STDERR_FILENO) != 0),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::finish()
{
    clearLine();
    enabled = false;
}

void ProgressBar::clearLine()
{
    // The blanks cover the 59 fixed characters and up to 13 for the two clocks.
    if (shown)
        std::cerr << "\r" << juce::String().paddedRight (' ', 72) << "\r" << std::flush;
    shown = false;
    lastDrawMs = 0.0;
}

void ProgressBar::update (double fraction)
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (! enabled || now - startMs < 1000.0 || now - lastDrawMs < 100.0)
        return;
    lastDrawMs = now;
    shown = true;

    constexpr int width = 30;
    fraction = juce::jlimit (0.0, 1.0, fraction);
    const int filled = (int) (fraction * width);
    const double elapsed = (now - startMs) / 1000.0;
    // Assumes a steady pace: a quarter done after 10 s leaves 10 * 0.75 / 0.25 = 30 s.
    const double remaining = fraction > 0.0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    std::cerr << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (".", width - filled)
              << "] " << juce::String ((int) (fraction * 100.0)).paddedLeft (' ', 3) << "%  elapsed "
              << clock (elapsed) << "  remaining " << clock (remaining) << std::flush;
}

} // namespace odachron

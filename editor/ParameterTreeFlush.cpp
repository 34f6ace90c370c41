#include "editor/ParameterTreeFlush.h"

namespace odachron
{

namespace
{
    // The tree's timer is a private base of it; a C-style cast reaches an inaccessible base.
    juce::Timer& flushTimerOf (juce::AudioProcessorValueTreeState& tree)
    {
        return (juce::Timer&) tree;
    }

    // As the tree's constructor starts it; its ticks slow it down by themselves.
    constexpr int startRateHz = 10;
}

void setParameterTreeFlushing (juce::AudioProcessorValueTreeState& tree, bool shouldRun)
{
    auto& timer = flushTimerOf (tree);
    if (! shouldRun)
        timer.stopTimer();
    else if (! timer.isTimerRunning())
        timer.startTimerHz (startRateHz);
}

bool isParameterTreeFlushing (juce::AudioProcessorValueTreeState& tree)
{
    return flushTimerOf (tree).isTimerRunning();
}

} // namespace odachron

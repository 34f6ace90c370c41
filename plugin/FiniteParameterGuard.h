#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace odachron
{

/** Keeps every parameter of a processor a number. A value that is not finite (a broken host's
    NaN or infinity, from any thread and any format) is ignored: the parameter goes straight back
    to its last finite value, before the parameter tree's raw value or the engine can see it.

    Parameters notify their listeners last-added first, so a guard made after the parameter tree
    restores the value before the tree's own listener reads it. */
class FiniteParameterGuard : private juce::AudioProcessorParameter::Listener
{
public:
    explicit FiniteParameterGuard (juce::AudioProcessor& processor);
    ~FiniteParameterGuard() override;

    /** How many values were ignored since construction. */
    int ignoredValues() const noexcept { return ignored.load(); }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<std::atomic<float>[]> lastFinite;
    std::atomic<int> ignored { 0 };

    JUCE_DECLARE_NON_COPYABLE (FiniteParameterGuard)
};

} // namespace odachron

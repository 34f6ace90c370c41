#include "plugin/FiniteParameterGuard.h"

#include <cmath>

namespace odachron
{

FiniteParameterGuard::FiniteParameterGuard (juce::AudioProcessor& processor)
    : parameters (processor.getParameters()),
      lastFinite (std::make_unique<std::atomic<float>[]> ((size_t) parameters.size()))
{
    for (int i = 0; i < parameters.size(); ++i)
    {
        lastFinite[(size_t) i].store (parameters[i]->getValue());
        parameters[i]->addListener (this);
    }
}

FiniteParameterGuard::~FiniteParameterGuard()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void FiniteParameterGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return;
    auto* parameter = parameters.getUnchecked (parameterIndex);
    // The value handed in and the one the parameter made of it: an infinity is clamped into
    // range by the float parameters, but it is no more a value the host meant than a NaN.
    const float stored = parameter->getValue();
    if (std::isfinite (newValue) && std::isfinite (stored))
    {
        lastFinite[(size_t) parameterIndex].store (stored);
        return;
    }
    ignored.fetch_add (1);
    parameter->setValueNotifyingHost (lastFinite[(size_t) parameterIndex].load());
}

} // namespace odachron

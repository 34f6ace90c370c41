/*
 * Builds the parameter layout by passing each entry of kitParameters() through addParameter, in
 * order, then moving the finished parameters into JUCE's layout object.
 */
#include "common/plugin/ParameterLayout.h"

#include "common/plugin/ParameterBuilders.h"
#include "kit/KitParameters.h"

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    common::ParameterList params;
    for (const auto& parameter : kitParameters())
        common::addParameter (params, parameter.id, parameter.name, *parameter.spec, parameter.defaultValue);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (params.begin(), params.end());
    return layout;
}

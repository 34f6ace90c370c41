#include "common/plugin/ParameterLayout.h"

#include "common/IdPool.h"
#include "common/plugin/MasterParameters.h"
#include "kit/plugin/KitDefinition.h"

namespace odachron
{

namespace
{
    void addSoundParameter (common::ParameterList& params, const char* id, const juce::String& name,
                            const ParamSpec& spec)
    {
        switch (spec.type)
        {
            case ParamType::hertz:
                common::hertz (params, id, name, spec.min, spec.max, spec.defaultValue, spec.skew);
                break;
            case ParamType::semitones:
                common::number (params, id, name, common::normalisable (common::rangeOf (spec)), spec.defaultValue, "st", 1, false);
                break;
            case ParamType::milliseconds:
                common::milliseconds (params, id, name, spec.min, spec.max, spec.defaultValue, spec.skew);
                break;
            case ParamType::percent:
                common::percent (params, id, name, spec.defaultValue);
                break;
            case ParamType::count:
                common::number (params, id, name, common::normalisable (common::rangeOf (spec)), spec.defaultValue, "", 0, false);
                break;
            case ParamType::choice:
                common::choice (params, id, name, juce::StringArray (spec.choices.data(), (int) spec.choices.size()),
                                (int) spec.defaultValue);
                break;
            case ParamType::toggle:
                common::toggle (params, id, name, spec.defaultValue > 0.5f);
                break;
            default:
                break;
        }
    }

    void addFixedParameters (common::ParameterList& params, const PadDefinition& row)
    {
        for (const auto& fixed : common::fixedPadParameters)
            common::ofUnit (params, common::internId (juce::String (row.id) + fixed.suffix),
                            juce::String (row.name) + fixed.nameSuffix, fixed.unit, fixed.range,
                            common::fixedDefault (fixed, row));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    common::ParameterList params;
    for (const auto& row : padTable())
    {
        for (const auto& spec : row.params)
            addSoundParameter (params,
                               common::internId (juce::String (row.id) + kindNames[(size_t) spec.kind]),
                               juce::String (row.name) + " " + spec.label, spec);
        addFixedParameters (params, row);
    }
    common::addMasterParameters (params);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (params.begin(), params.end());
    return layout;
}

} // namespace odachron

/*
 * Restores and saves the parameter tree's state, letting only finite numbers through. Loading runs
 * in two passes: it first builds a filtered state and hands it to the tree, then walks the
 * processor's parameters to set or re-announce each one the tree manages. A map from parameter to
 * restored value links the passes. Saving works on a copy and repairs values there.
 */
#include "common/plugin/ParameterState.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace
{
    const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    std::optional<double> finiteNumberIn (const juce::String& text)
    {
        // std::from_chars skips no leading spaces and rejects a leading plus, so both are removed
        // first: " +3.5 " is parsed as "3.5".
        auto utf8 = text.trim().toStdString();
        if (! utf8.empty() && utf8.front() == '+')
            utf8.erase (0, 1);

        double value = 0.0;
        const auto* end = utf8.data() + utf8.size();
        const auto [stop, error] = std::from_chars (utf8.data(), end, value);
        // The whole text has to be a number: "12abc" stops at the "a" and is refused. The finite
        // check catches "inf" and "nan", which from_chars accepts.
        if (error != std::errc() || stop != end || ! std::isfinite (value))
            return std::nullopt;
        return value;
    }

    std::optional<double> finiteNumber (const juce::var& value)
    {
        if (value.isString())
            return finiteNumberIn (value.toString());
        // Other kinds of var, such as the void one a missing property gives, end as no number.
        if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
            if (const auto number = (double) value; std::isfinite (number))
                return number;
        return std::nullopt;
    }

    /** The normalised value a parameter holds once plainValue is applied and snapped. */
    float normalisedAfterRestore (const juce::RangedAudioParameter& parameter, std::optional<double> plainValue)
    {
        if (! plainValue)
            return parameter.getDefaultValue();
        // The trip to plain units and back snaps the value to the parameter's steps: with a range
        // of 0 to 100 in steps of 1, 33.4 becomes 33 and then 0.33.
        return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.convertTo0to1 ((float) *plainValue)));
    }
}

namespace common
{
    void applyParameterState (juce::AudioProcessorValueTreeState& tree, const juce::ValueTree& document)
    {
        // The document's type is the tree's (its callers check): reading the tree's own state here
        // would race with a replacement on another thread.
        juce::ValueTree state (document.getType());
        state.copyPropertiesFrom (document, nullptr);

        // An entry without a number still marks its parameter as seen, so a later repeat of that
        // ID can't replace an unusable first value.
        std::map<juce::RangedAudioParameter*, std::optional<double>> restored;
        for (const auto& child : document)
        {
            if (! child.hasType (paramType))
                continue;
            const auto id = child.getProperty (idProperty).toString();
            auto* parameter = tree.getParameter (id);
            if (parameter == nullptr || restored.count (parameter) > 0)
                continue;

            juce::ValueTree param (paramType);
            param.setProperty (idProperty, id, nullptr);
            auto value = finiteNumber (child.getProperty (valueProperty));
            if (value)
            {
                const auto& range = parameter->getNormalisableRange();
                const auto clamped = juce::jlimit ((double) range.start, (double) range.end, *value);
                // A value already in range keeps its text, so a file reads back as it was written.
                param.setProperty (valueProperty, clamped == *value ? child.getProperty (valueProperty) : juce::var (clamped),
                                   nullptr);
                value = clamped;
            }
            state.appendChild (param, nullptr);
            restored[parameter] = value;
        }

        // This has to come before the loop below, which corrects what the tree's own restore
        // leaves in the parameters.
        tree.replaceState (state);

        for (auto* p : tree.processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            // Skips processor parameters that this tree doesn't manage.
            if (parameter == nullptr || tree.getParameter (parameter->paramID) != parameter)
                continue;
            const auto found = restored.find (parameter);
            const auto value = found != restored.end() ? found->second : std::nullopt;
            const auto wanted = normalisedAfterRestore (*parameter, value);
            // An unchanged value is still sent to the listeners, because setting it is not needed
            // but hosts must hear of it.
            if (parameter->getValue() != wanted)
                parameter->setValueNotifyingHost (wanted);
            else
                parameter->sendValueChangedMessageToListeners (wanted);
        }
    }

    juce::ValueTree parameterStateForSaving (juce::AudioProcessorValueTreeState& tree)
    {
        auto state = tree.copyState();
        // Each child is a handle to shared data, so setting a property on it changes state, while
        // the live tree is untouched.
        for (auto child : state)
        {
            if (! child.hasType (paramType) || finiteNumber (child.getProperty (valueProperty)))
                continue;
            // PARAM children hold plain values, so the normalised default is converted before it
            // is written.
            if (auto* parameter = tree.getParameter (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }
        return state;
    }
}

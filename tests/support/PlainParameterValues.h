#pragma once

#include "common/IdPool.h"
#include "common/ParameterScheme.h"
#include "engine/parameters/ParameterValues.h"
#include "kit/KitParameters.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <string>

/** Every parameter of the kit with its raw value, as the plug-in's parameter tree holds it, but
    without the tree: the same IDs in the same order, the same ranges and defaults, and values set
    the way a host sets them (normalised, clamped and snapped), so that an engine reading these
    gives the same samples as one reading the tree. A plugin-layer test keeps the two equal. */
class PlainParameterValues : public ParameterValues
{
public:
    enum class Type { number, choice, toggle };

    struct Parameter
    {
        std::string id;
        Type type = Type::number;
        juce::NormalisableRange<float> range;
        std::atomic<float> raw { 0.0f };
    };

    PlainParameterValues()
    {
        for (const auto& parameter : kitParameters())
            add (parameter.id, *parameter.spec, parameter.defaultValue);
    }

    std::atomic<float>* find (const char* id) const override
    {
        const auto found = byId.find (id);
        return found != byId.end() ? &found->second->raw : nullptr;
    }

    /** Sets a value in its own units as a host does; false when there is no such parameter. */
    bool setPlain (const juce::String& id, float value)
    {
        auto* p = parameter (id);
        if (p == nullptr)
            return false;
        setNormalised (*p, toNormalised (*p, value));
        return true;
    }

    /** Sets the normalised value (0..1) as a host does. */
    void setNormalised (Parameter& p, float normalised)
    {
        if (p.type == Type::toggle)
        {
            p.raw = fromNormalised (p, normalised); // a switch keeps the normalised value as it is
            return;
        }
        const float value = fromNormalised (p, normalised);
        p.raw = fromNormalised (p, toNormalised (p, value));
    }

    Parameter* parameter (const juce::String& id)
    {
        const auto found = byId.find (id.toStdString());
        return found != byId.end() ? found->second : nullptr;
    }

    /** Every parameter in the tree's order. */
    std::deque<Parameter>& all() { return parameters; }

private:
    static float toNormalised (const Parameter& p, float value)
    {
        return p.range.convertTo0to1 (p.range.snapToLegalValue (value));
    }

    static float fromNormalised (const Parameter& p, float normalised)
    {
        return p.range.snapToLegalValue (p.range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    }

    Parameter& append (const juce::String& id, Type type, juce::NormalisableRange<float> range, float defaultValue)
    {
        auto& p = parameters.emplace_back();
        p.id = common::internId (id);
        p.type = type;
        p.range = range;
        // The tree starts from the normalised default, unsnapped; when it attaches the parameter
        // to its state it sets the snapped default, as a host would, if that differs.
        const float normalisedDefault = type == Type::toggle ? (defaultValue > 0.5f ? 1.0f : 0.0f)
                                                             : toNormalised (p, defaultValue);
        p.raw = p.range.convertFrom0to1 (normalisedDefault);
        const float snappedDefault = fromNormalised (p, normalisedDefault);
        if (snappedDefault != p.raw.load())
            setNormalised (p, toNormalised (p, snappedDefault));
        byId[p.id] = &p;
        return p;
    }

    void add (const char* id, const ParamSpec& spec, float defaultValue)
    {
        const auto r = common::rangeOf (spec);
        if (spec.type == ParamType::choice)
            append (id, Type::choice, choiceRange ((int) spec.choices.size()), (float) (int) defaultValue);
        else if (spec.type == ParamType::toggle)
            append (id, Type::toggle, { 0.0f, 1.0f, 1.0f }, defaultValue);
        else
            append (id, Type::number, { r.min, r.max, r.interval, r.skew }, defaultValue);
    }

    /** The range of a choice of count entries, with the conversions a choice parameter uses. */
    static juce::NormalisableRange<float> choiceRange (int count)
    {
        juce::NormalisableRange<float> range { 0.0f, (float) count - 1.0f,
                                               [] (float, float end, float v) { return juce::jlimit (0.0f, end, v * end); },
                                               [] (float, float end, float v) { return juce::jlimit (0.0f, 1.0f, v / end); },
                                               [] (float start, float end, float v)
                                               { return (float) juce::roundToInt (juce::jlimit (start, end, v)); } };
        range.interval = 1.0f;
        return range;
    }

    std::deque<Parameter> parameters;
    std::map<std::string, Parameter*, std::less<>> byId;
};

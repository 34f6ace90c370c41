/*
 * Flattens the pad table and the shared fixed and master descriptions into one list of parameters,
 * built once, and answers lookups by ID from it. Preset values are checked against the same list.
 */
#include "kit/KitParameters.h"

#include "common/IdPool.h"
#include "common/ParameterScheme.h"
#include "kit/PadTable.h"

#include <stdexcept>
#include <string>

namespace
{
    // spec must be the table's own row, not a copy, because the result keeps its address.
    KitParameter padParameter (int pad, const PadDefinition& row, const ParamSpec& spec)
    {
        // A name suffix is added as it stands; without one the label follows a space, so "O-daiko"
        // and "Tune" give "O-daiko Tune".
        const juce::String name = spec.nameSuffix != nullptr ? juce::String (spec.nameSuffix)
                                                             : " " + juce::String (spec.label);
        // The joined ID is a temporary string, so it is interned to give a pointer that lasts.
        return { common::internId (juce::String (row.id) + common::idSuffixOf (spec)), row.name + name, pad, &spec,
                 common::storedDefault (spec, row) };
    }

    std::vector<KitParameter> buildKitParameters()
    {
        std::vector<KitParameter> parameters;
        const auto& table = padTable();
        for (size_t pad = 0; pad < table.size(); ++pad)
        {
            for (const auto& spec : table[pad].params)
                parameters.push_back (padParameter ((int) pad, table[pad], spec));
            for (const auto& spec : common::fixedPadParameters)
                parameters.push_back (padParameter ((int) pad, table[pad], spec));
        }
        for (const auto& spec : common::masterParameters)
            parameters.push_back ({ spec.idSuffix, spec.nameSuffix, -1, &spec, spec.defaultValue });
        return parameters;
    }
}

const std::vector<KitParameter>& kitParameters()
{
    static const std::vector<KitParameter> parameters = buildKitParameters();
    return parameters;
}

const KitParameter* kitParameter (std::string_view id)
{
    // Compares the text, not the pointers, and case matters. The returned pointer stays valid
    // because the list never changes once built.
    for (const auto& parameter : kitParameters())
        if (id == parameter.id)
            return &parameter;
    return nullptr;
}

void checkPresetValue (const PresetValue& value)
{
    const auto* parameter = kitParameter (value.paramId);
    if (parameter == nullptr)
        throw std::logic_error (std::string ("a preset sets ") + value.paramId + ", which the kit does not have");
    const auto range = common::rangeOf (*parameter->spec);
    // Both ends of the range are allowed. The test is negated so that NaN, for which both
    // comparisons are false, is refused as well.
    if (! (value.value >= range.min && value.value <= range.max))
        throw std::logic_error (std::string ("a preset sets ") + value.paramId + " to " + std::to_string (value.value)
                                + ", outside its range");
}

#include "engine/parameters/PadParams.h"

#include "common/ParameterScheme.h"

namespace odachron
{

bool padHasKind (const PadDefinition& pad, ParamKind kind)
{
    for (const auto& spec : pad.params)
        if (spec.kind == kind)
            return true;
    return false;
}

bool isPercentKind (const PadDefinition& pad, ParamKind kind)
{
    for (const auto& spec : pad.params)
        if (spec.kind == kind)
            return spec.type == ParamType::percent;

    // The fixed character and output parameters every pad has, which the pad's ParamSpec list
    // does not hold.
    for (const auto& fixed : common::fixedPadParameters)
        if (fixed.kind == kind)
            return common::isPercentUnit (fixed.unit);
    return false;
}

bool isFixedKind (ParamKind kind)
{
    for (const auto& fixed : common::fixedPadParameters)
        if (fixed.kind == kind)
            return true;
    return false;
}

PadParams defaultPadParams (const PadDefinition& pad)
{
    PadParams p;
    for (const auto& spec : pad.params)
        if (spec.kind >= 0 && spec.kind < numParamKinds)
            p.values[(size_t) spec.kind] = spec.type == ParamType::percent ? spec.defaultValue / 100.0f
                                                                          : spec.defaultValue;
    for (const auto& fixed : common::fixedPadParameters)
        if (fixed.kind != common::noKind && fixed.padDefault != nullptr)
            p.values[(size_t) fixed.kind] = pad.*fixed.padDefault;
    return p;
}

} // namespace odachron

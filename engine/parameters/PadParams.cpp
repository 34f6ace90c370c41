/*
 * Builds a pad's starting values from its own specs and the fixed list shared by all pads, and
 * tells whether a pad's own list has a given kind.
 */
#include "engine/parameters/PadParams.h"

bool padHasKind (const PadDefinition& pad, ParamKind kind)
{
    for (const auto& spec : pad.params)
        if (spec.kind == kind)
            return true;
    return false;
}

PadParams defaultPadParams (const PadDefinition& pad)
{
    PadParams p;
    const auto take = [&p, &pad] (const ParamSpec& spec)
    {
        if (spec.engine == EngineScale::onOff)
            p.living[(size_t) spec.kind] = spec.defaultValue > 0.5f;
        else if (spec.kind >= 0 && spec.kind < numParamKinds)
            p.values[(size_t) spec.kind] = common::engineDefault (spec, pad);
    };
    for (const auto& spec : pad.params)
        take (spec);
    // Taken second, so where both lists hold the same kind the fixed default wins.
    for (const auto& fixed : common::fixedPadParameters)
        take (fixed);
    return p;
}

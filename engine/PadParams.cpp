/*
 * Answers questions about a pad's table row and builds its starting parameter values. Percent
 * values become fractions here, by the same rule ParameterCache uses, so defaults and live values
 * share one scale.
 */
#include "engine/PadParams.h"

bool padHasKind (const PadDefinition& pad, ParamKind kind)
{
    for (const auto& spec : pad.params)
        if (spec.kind == kind)
            return true;
    return false;
}

bool isPercentKind (const PadDefinition& pad, ParamKind kind)
{
    // The pad's own list decides first; the fixed kinds below are consulted only if it has no
    // entry.
    for (const auto& spec : pad.params)
        if (spec.kind == kind)
            return spec.type == ParamType::percent;

    // The fixed character and output parameters every pad has, which the pad's ParamSpec list
    // does not hold.
    switch (kind)
    {
        case Kind::drive: case Kind::crush: case Kind::distance:
        case Kind::pan: case Kind::space: case Kind::living:
            return true;
        default:
            return false;
    }
}

PadParams defaultPadParams (const PadDefinition& pad)
{
    PadParams p;
    // A percent default of 50 is stored as 0.5. The range check comes before the cast, which would
    // turn a negative kind into a huge index.
    for (const auto& spec : pad.params)
        if (spec.kind >= 0 && spec.kind < numParamKinds)
            p.values[(size_t) spec.kind] = spec.type == ParamType::percent ? spec.defaultValue / 100.0f
                                                                          : spec.defaultValue;
    // Copied without scaling, so the table has to hold these as the engine uses them.
    p.values[Kind::drive] = pad.drive;
    p.values[Kind::crush] = pad.crush;
    p.values[Kind::distance] = pad.distance;
    p.values[Kind::level] = pad.level;
    p.values[Kind::pan] = pad.pan;
    p.values[Kind::space] = pad.space;
    p.values[Kind::living] = pad.living;
    return p;
}

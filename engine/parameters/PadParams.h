#pragma once

#include "kit/KitTypes.h"

#include <array>

namespace odachron
{

/** One pad's parameter values as the engine uses them (fractions, not percent), indexed by
    ParamKind, plus the four Living switches. */
struct PadParams
{
    std::array<float, numParamKinds> values {};
    bool livingPitch = true;
    bool livingTone = true;
    bool livingEnvelope = true;
    bool livingTiming = true;
};

/** The engine's starting values for a pad: the defaults of the pad's ParamSpec list, then its
    character defaults. */
PadParams defaultPadParams (const PadDefinition& pad);

/** Whether the engine divides this pad's raw value of kind by 100. */
bool isPercentKind (const PadDefinition& pad, ParamKind kind);

/** Whether the pad's own sound parameters include kind. */
bool padHasKind (const PadDefinition& pad, ParamKind kind);

/** Whether kind is one of the fixed parameters every pad has (Drive, Level ...). */
bool isFixedKind (ParamKind kind);

} // namespace odachron

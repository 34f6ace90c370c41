#pragma once

#include "common/ParameterScheme.h"
#include "kit/KitTypes.h"

#include <array>

/** One pad's parameter values as the engine uses them (fractions, not percent), indexed by
    ParamKind, plus the Living switches, indexed by common::LivingSwitch. */
struct PadParams
{
    std::array<float, numParamKinds> values {};
    std::array<bool, common::LivingSwitch::count> living = allOn();

private:
    static constexpr std::array<bool, common::LivingSwitch::count> allOn() noexcept
    {
        std::array<bool, common::LivingSwitch::count> on {};
        on.fill (true);
        return on;
    }
};

/** The engine's starting values for a pad: the defaults of the pad's ParamSpec list, then its
    character defaults. */
PadParams defaultPadParams (const PadDefinition& pad);

/** Whether the pad's own sound parameters include kind. */
bool padHasKind (const PadDefinition& pad, ParamKind kind);

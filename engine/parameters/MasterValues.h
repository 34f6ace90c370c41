#pragma once

#include "common/ParameterScheme.h"

#include <array>

/** The master values as the engine reads them (percent as fractions), indexed by common::Master:
    filled whole by the parameter cache, carried whole to the reverb and the output stage. */
struct MasterValues
{
    std::array<float, common::Master::count> values = defaults();

    float operator[] (ParamKind master) const noexcept { return values[(size_t) master]; }
    float& operator[] (ParamKind master) noexcept { return values[(size_t) master]; }

    static constexpr std::array<float, common::Master::count> defaults() noexcept
    {
        std::array<float, common::Master::count> result {};
        for (const auto& row : common::masterParameters)
            result[(size_t) row.kind] = common::engineValue (row, row.defaultValue);
        return result;
    }
};

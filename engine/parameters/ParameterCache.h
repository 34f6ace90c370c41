#pragma once

#include "common/ParameterScheme.h"
#include "engine/parameters/PadParams.h"
#include "engine/parameters/ParameterValues.h"
#include "kit/PadTable.h"

#include <array>
#include <atomic>
#include <vector>

namespace odachron
{

/** The pads the engine holds: the rows of the kit's pad table. */
constexpr int enginePadCount = kitPadCount;

/** The master values the engine reads each block. */
struct MasterValues
{
    float reverbSize = common::masterEngineDefault (common::masterId::reverbSize);
    float reverbGateMs = common::masterEngineDefault (common::masterId::reverbGate);
    float reverbReturn = common::masterEngineDefault (common::masterId::reverbReturn);
    float velocitySensitivity = common::masterEngineDefault (common::masterId::velocity);
};

/** Pointers to the parameter tree's raw values, looked up by ID once; later reads only load. */
class ParameterCache
{
public:
    bool isResolved() const noexcept { return resolved; }

    /** Looks every pointer up (allocates: IDs are interned). */
    void resolve (const ParameterValues& source);

    /** Copies the current values into pads and master, scaled as the engine uses them. A value
        that was not found keeps what it held. */
    void read (std::array<PadParams, enginePadCount>& pads, MasterValues& master) const noexcept;

    /** The IDs the engine needs that the source did not have, in lookup order: a pad's own
        sound parameters, the fixed ones every pad has and the master ones. */
    const std::vector<const char*>& missingIds() const noexcept { return missing; }

private:
    using Value = std::atomic<float>*;
    static constexpr int numFlags = (int) common::livingSwitchSuffixes.size();

    Value find (const ParameterValues& source, const char* id, bool required);

    std::array<std::array<Value, numParamKinds>, enginePadCount> values {};
    std::array<std::array<bool, numParamKinds>, enginePadCount> percent {};
    std::array<std::array<Value, numFlags>, enginePadCount> flags {};
    Value reverbSize = nullptr;
    Value reverbGate = nullptr;
    Value reverbReturn = nullptr;
    Value velocity = nullptr;
    std::vector<const char*> missing;
    bool resolved = false;
};

} // namespace odachron

#pragma once

#include "engine/parameters/MasterValues.h"
#include "engine/parameters/PadParams.h"
#include "engine/parameters/ParameterValues.h"
#include "kit/PadTable.h"

#include <array>
#include <atomic>
#include <vector>

/** The pads the engine holds: the rows of the kit's pad table. */
constexpr int kEnginePads = kitPadCount;

/** Pointers to the parameter tree's raw values, looked up by ID once from the kit's parameter
    table (kit/KitParameters.h); later reads only load and scale them as each row says. */
class ParameterCache
{
public:
    bool isResolved() const noexcept { return resolved; }

    /** Looks every pointer up (allocates: IDs are interned). */
    void resolve (const ParameterValues& source);

    /** Copies the current values into pads and master, scaled as the engine uses them. A value
        that was not found keeps what it held. */
    void read (std::array<PadParams, kEnginePads>& pads, MasterValues& master) const noexcept;

    /** The IDs the engine reads that the source did not have, in the table's order. */
    const std::vector<const char*>& missingIds() const noexcept { return missing; }

private:
    struct Binding
    {
        std::atomic<float>* value = nullptr;
        EngineScale scale = EngineScale::asStored;
    };

    Binding bind (const ParameterValues& source, const char* id, EngineScale scale);

    std::array<std::array<Binding, numParamKinds>, kEnginePads> values {};
    std::array<std::array<Binding, common::LivingSwitch::count>, kEnginePads> switches {};
    std::array<Binding, common::Master::count> masters {};
    std::vector<const char*> missing;
    bool resolved = false;
};

#pragma once

#include "engine/PadParams.h"
#include "engine/ParameterValues.h"

#include <array>
#include <atomic>

constexpr int kEnginePads = 8;

/** The master values the engine reads each block. */
struct MasterValues
{
    float reverbSize = 0.75f;
    float reverbGateMs = 0.0f;
    float reverbReturn = 0.6f;
    float velocitySensitivity = 0.7f;
};

/** Pointers to the parameter tree's raw values, looked up by ID once; later reads only load. */
class ParameterCache
{
public:
    bool isResolved() const noexcept { return reverbSize != nullptr; }

    /** Looks every pointer up (allocates: IDs are interned). */
    void resolve (const ParameterValues& source);

    /** Copies the current values into pads and master, scaled as the engine uses them. */
    void read (std::array<PadParams, kEnginePads>& pads, MasterValues& master) const noexcept;

private:
    using Value = std::atomic<float>*;
    static constexpr int numFlags = 4;

    std::array<std::array<Value, numParamKinds>, kEnginePads> values {};
    std::array<std::array<bool, numParamKinds>, kEnginePads> percent {};
    std::array<std::array<Value, numFlags>, kEnginePads> flags {};
    Value reverbSize = nullptr;
    Value reverbGate = nullptr;
    Value reverbReturn = nullptr;
    Value velocity = nullptr;
};

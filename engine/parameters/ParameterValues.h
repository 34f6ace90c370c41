#pragma once

#include <atomic>
#include <cstdint>

namespace odachron
{

/** Where an engine reads parameters: each parameter's current raw value in its own units (Hz,
    %, ms, dB, choice index, 0/1), found by ID. The plug-in's parameter tree is one source
    (plugin/TreeParameterValues.h), so the engine never needs the tree's module. */
class ParameterValues
{
public:
    virtual ~ParameterValues() = default;

    /** The value of the parameter with this ID, at an address that stays valid as long as the
        source; nullptr when there is no such parameter. */
    virtual std::atomic<float>* find (const char* id) const = 0;

    /** A count that moves (after the value is stored) whenever the value of the parameter with
        this ID changes, at an address that stays valid as long as the source; parameters may
        share one. nullptr when the source cannot tell: its values are then read every time. */
    virtual const std::atomic<uint32_t>* changeCount (const char* id) const
    {
        (void) id;
        return nullptr;
    }
};

} // namespace odachron

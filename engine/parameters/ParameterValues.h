#pragma once

#include <atomic>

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
};

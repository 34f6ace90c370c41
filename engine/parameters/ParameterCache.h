#pragma once

#include "engine/parameters/MasterValues.h"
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

/** Pointers to the parameter tree's raw values, looked up by ID once from the kit's parameter
    table (kit/KitParameters.h); later reads only load and scale them as each row says. The
    values are read a pad at a time (the masters as one more group): where the source counts a
    group's changes, a read skips the groups whose count has not moved since the last read. */
class ParameterCache
{
public:
    bool isResolved() const noexcept { return resolved; }

    /** Looks every pointer up (allocates: IDs are interned). */
    void resolve (const ParameterValues& source);

    /** Copies the current values into pads and master, scaled as the engine uses them. A value
        that was not found keeps what it held. A group whose change count has not moved since
        the last read is not copied again: pads and master must hold what the last read left. */
    void read (std::array<PadParams, enginePadCount>& pads, MasterValues& master) noexcept;

    /** The IDs the engine reads that the source did not have, in the table's order. */
    const std::vector<const char*>& missingIds() const noexcept { return missing; }

private:
    /** One value to copy: from the source into slot of its pad's (or the masters') values. */
    struct Read
    {
        std::atomic<float>* value;
        int32_t slot;
    };

    /** The reads of one pad (or of the masters), by how they scale. */
    struct Group
    {
        std::vector<Read> asStored, fractions, switches;
        std::vector<int32_t> switchesAlwaysOn; // switches the source lacks: on
        const std::atomic<uint32_t>* changes = nullptr; // nullptr: read every time
        uint32_t changesSeen = 0;
        bool everRead = false;
    };

    static constexpr int groupCount = enginePadCount + 1; // the pads, then the masters

    void readGroup (Group& group, float* values, bool* switches) noexcept;

    std::array<Group, groupCount> groups;
    std::vector<const char*> missing;
    bool resolved = false;
};

} // namespace odachron

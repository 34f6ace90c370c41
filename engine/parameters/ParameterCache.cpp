/*
 * Turns the kit's parameter table into per-pad lists of value pointers, plus one list for the
 * masters, then copies through them on each read. Resolving does the ID lookups and allocations,
 * so reading only loads, scales and stores. It must come first: until then the groups are empty
 * and a read changes nothing.
 */
#include "engine/parameters/ParameterCache.h"

#include "common/IdPool.h"
#include "kit/KitParameters.h"

#include <algorithm>

namespace odachron
{

namespace
{
    /** The one change count every ID of a group shares; nullptr when they do not share one. */
    struct SharedCount
    {
        const std::atomic<uint32_t>* count = nullptr;
        bool shared = true;
        bool any = false;

        void add (const std::atomic<uint32_t>* next) noexcept
        {
            // One null or differing count clears shared for good: counts A, A, B end with no
            // shared count, so the group is read every time.
            shared = shared && next != nullptr && (! any || next == count);
            count = next;
            any = true;
        }

        const std::atomic<uint32_t>* result() const noexcept { return shared ? count : nullptr; }
    };
}

void ParameterCache::resolve (const ParameterValues& source)
{
    missing.clear();
    // Fresh groups also clear everRead, so the first read after resolving again copies everything.
    groups = {};
    std::array<SharedCount, groupCount> counts;
    std::array<std::array<bool, numParamKinds>, enginePadCount> bound {};

    for (const auto& parameter : kitParameters())
    {
        const auto& spec = *parameter.spec;
        if (spec.engine == EngineScale::unread || spec.kind == noKind || parameter.pad >= enginePadCount)
            continue;
        auto* value = source.find (parameter.id);
        // Master rows have a negative pad and go to the last group, after the pads.
        const auto g = (size_t) (parameter.pad < 0 ? enginePadCount : parameter.pad);
        auto& group = groups[g];
        if (value == nullptr)
        {
            missing.push_back (parameter.id);
            if (spec.engine == EngineScale::onOff)
                group.switchesAlwaysOn.push_back ((int32_t) spec.kind);
            continue;
        }
        counts[g].add (source.changeCount (parameter.id));
        const Read read { value, (int32_t) spec.kind };
        if (spec.engine == EngineScale::onOff)
            group.switches.push_back (read);
        else
        {
            (spec.engine == EngineScale::fraction ? group.fractions : group.asStored).push_back (read);
            // Only values are marked: a switch's slot counts in LivingSwitch, not ParamKind, and
            // would mark an unrelated kind.
            if (parameter.pad >= 0)
                bound[(size_t) parameter.pad][(size_t) spec.kind] = true;
        }
    }

    // Every kind's ID is formed, also where the pad has no such parameter, and read if the
    // source has one.
    const auto& table = padTable();
    for (size_t pad = 0; pad < std::min (table.size(), (size_t) enginePadCount); ++pad)
        for (size_t kind = 0; kind < (size_t) numParamKinds; ++kind)
            if (! bound[pad][kind])
            {
                const char* id = common::internId (juce::String (table[pad].id) + kindNames[kind]);
                if (auto* value = source.find (id))
                {
                    // These values join the group's count too; otherwise a change to one of them
                    // alone could be skipped.
                    counts[pad].add (source.changeCount (id));
                    groups[pad].asStored.push_back ({ value, (int32_t) kind });
                }
            }

    for (size_t g = 0; g < groups.size(); ++g)
        groups[g].changes = counts[g].result();
    resolved = true;
}

void ParameterCache::readGroup (Group& group, float* values, bool* switches) noexcept
{
    if (group.changes != nullptr)
    {
        // Loaded before the values: a change during the copy moves the count past now, say from 7
        // to 8, so the next read copies again.
        const uint32_t now = group.changes->load (std::memory_order_acquire);
        // A count may still equal the initial changesSeen of 0, so everRead forces the first copy.
        if (group.everRead && now == group.changesSeen)
            return;
        group.changesSeen = now;
    }
    group.everRead = true;

    for (const auto& read : group.asStored)
        values[read.slot] = read.value->load();
    // A stored 35 percent becomes 0.35.
    for (const auto& read : group.fractions)
        values[read.slot] = read.value->load() / 100.0f;
    for (const auto& read : group.switches)
        switches[read.slot] = read.value->load() > 0.5f;
    for (const auto slot : group.switchesAlwaysOn)
        switches[slot] = true;
}

void ParameterCache::read (std::array<PadParams, enginePadCount>& pads, MasterValues& master) noexcept
{
    for (size_t pad = 0; pad < pads.size(); ++pad)
        readGroup (groups[pad], pads[pad].values.data(), pads[pad].living.data());
    readGroup (groups[enginePadCount], master.values.data(), nullptr);
}

} // namespace odachron

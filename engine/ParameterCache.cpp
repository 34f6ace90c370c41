/*
 * Connects the engine's plain values to the live parameters. resolve builds each ID from the pad's
 * name and a suffix and keeps the pointer found; read then loads through those pointers without
 * building strings. resolve must run before read.
 */
#include "engine/ParameterCache.h"

#include "common/IdPool.h"
#include "kit/PadTable.h"

namespace
{
    // The order is fixed by read, which takes flags 0 to 3 as pitch, tone, envelope and timing.
    constexpr const char* flagSuffixes[] { "LivPitch", "LivTone", "LivEnv", "LivTiming" };

    std::atomic<float>* lookUp (const ParameterValues& source, const juce::String& id)
    {
        return source.find (common::internId (id));
    }
}

void ParameterCache::resolve (const ParameterValues& source)
{
    const auto& table = padTable();
    const size_t pads = std::min (table.size(), (size_t) kEnginePads);
    for (size_t pad = 0; pad < pads; ++pad)
    {
        const auto& row = table[pad];
        for (int kind = 0; kind < numParamKinds; ++kind)
        {
            values[pad][(size_t) kind] = lookUp (source, juce::String (row.id) + kindNames[(size_t) kind]);
            // Worked out once here, so read needs no search through the pad's parameter list.
            percent[pad][(size_t) kind] = isPercentKind (row, kind);
        }
        for (size_t f = 0; f < numFlags; ++f)
            flags[pad][f] = lookUp (source, juce::String (row.id) + flagSuffixes[f]);
    }
    // Filled last: a non-null reverbSize marks the cache as complete.
    reverbGate = source.find ("reverbGate");
    reverbReturn = source.find ("reverbReturn");
    velocity = source.find ("velocity");
    reverbSize = source.find ("reverbSize");
}

void ParameterCache::read (std::array<PadParams, kEnginePads>& pads, MasterValues& master) const noexcept
{
    for (size_t pad = 0; pad < pads.size(); ++pad)
    {
        auto& p = pads[pad];
        // A kind without a parameter has a null pointer and keeps the value already in pads, such
        // as the default set at construction. A percent of 75 arrives as 0.75.
        for (size_t kind = 0; kind < (size_t) numParamKinds; ++kind)
            if (const auto* value = values[pad][kind])
                p.values[kind] = percent[pad][kind] ? value->load() / 100.0f : value->load();

        // A missing switch counts as on.
        const auto flagOn = [] (const std::atomic<float>* flag) { return flag == nullptr || flag->load() > 0.5f; };
        p.livingPitch = flagOn (flags[pad][0]);
        p.livingTone = flagOn (flags[pad][1]);
        p.livingEnvelope = flagOn (flags[pad][2]);
        p.livingTiming = flagOn (flags[pad][3]);
    }

    // The four master parameters must exist.
    master.reverbSize = reverbSize->load() / 100.0f;
    // The gate time stays in milliseconds, while the other three master values become fractions.
    master.reverbGateMs = reverbGate->load();
    master.reverbReturn = reverbReturn->load() / 100.0f;
    master.velocitySensitivity = velocity->load() / 100.0f;
}

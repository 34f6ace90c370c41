#include "engine/parameters/ParameterCache.h"

#include "common/IdPool.h"
#include "kit/PadTable.h"

namespace odachron
{

ParameterCache::Value ParameterCache::find (const ParameterValues& source, const char* id, bool required)
{
    auto* value = source.find (id);
    if (value == nullptr && required)
        missing.push_back (id);
    return value;
}

void ParameterCache::resolve (const ParameterValues& source)
{
    missing.clear();
    const auto& table = padTable();
    const size_t pads = std::min (table.size(), (size_t) enginePadCount);
    for (size_t pad = 0; pad < pads; ++pad)
    {
        const auto& row = table[pad];
        // Every kind's ID is formed, also where the pad has no such parameter.
        for (int kind = 0; kind < numParamKinds; ++kind)
        {
            const char* id = common::internId (juce::String (row.id) + kindNames[(size_t) kind]);
            values[pad][(size_t) kind] = find (source, id, padHasKind (row, kind) || isFixedKind (kind));
            percent[pad][(size_t) kind] = isPercentKind (row, kind);
        }
        for (size_t f = 0; f < (size_t) numFlags; ++f)
            flags[pad][f] = find (source, common::internId (juce::String (row.id) + common::livingSwitchSuffixes[f]), true);
    }
    reverbGate = find (source, common::masterId::reverbGate, true);
    reverbReturn = find (source, common::masterId::reverbReturn, true);
    velocity = find (source, common::masterId::velocity, true);
    reverbSize = find (source, common::masterId::reverbSize, true);
    resolved = true;
}

void ParameterCache::read (std::array<PadParams, enginePadCount>& pads, MasterValues& master) const noexcept
{
    for (size_t pad = 0; pad < pads.size(); ++pad)
    {
        auto& p = pads[pad];
        for (size_t kind = 0; kind < (size_t) numParamKinds; ++kind)
            if (const auto* value = values[pad][kind])
                p.values[kind] = percent[pad][kind] ? value->load() / 100.0f : value->load();

        const auto flagOn = [] (const std::atomic<float>* flag) { return flag == nullptr || flag->load() > 0.5f; };
        p.livingPitch = flagOn (flags[pad][0]);
        p.livingTone = flagOn (flags[pad][1]);
        p.livingEnvelope = flagOn (flags[pad][2]);
        p.livingTiming = flagOn (flags[pad][3]);
    }

    const auto readInto = [] (float& target, const std::atomic<float>* value, bool isPercent)
    {
        if (value != nullptr)
            target = isPercent ? value->load() / 100.0f : value->load();
    };
    readInto (master.reverbSize, reverbSize, true);
    readInto (master.reverbGateMs, reverbGate, false);
    readInto (master.reverbReturn, reverbReturn, true);
    readInto (master.velocitySensitivity, velocity, true);
}

} // namespace odachron

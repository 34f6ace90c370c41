#include "engine/parameters/ParameterCache.h"

#include "common/IdPool.h"
#include "kit/KitParameters.h"

ParameterCache::Binding ParameterCache::bind (const ParameterValues& source, const char* id, EngineScale scale)
{
    auto* value = source.find (id);
    if (value == nullptr && scale != EngineScale::unread)
        missing.push_back (id);
    return { value, scale };
}

void ParameterCache::resolve (const ParameterValues& source)
{
    missing.clear();
    values = {};
    switches = {};
    masters = {};
    for (const auto& parameter : kitParameters())
    {
        const auto& spec = *parameter.spec;
        if (spec.engine == EngineScale::unread || spec.kind == noKind || parameter.pad >= kEnginePads)
            continue;
        const auto binding = bind (source, parameter.id, spec.engine);
        if (parameter.pad < 0)
            masters[(size_t) spec.kind] = binding;
        else if (spec.engine == EngineScale::onOff)
            switches[(size_t) parameter.pad][(size_t) spec.kind] = binding;
        else
            values[(size_t) parameter.pad][(size_t) spec.kind] = binding;
    }

    // Every kind's ID is formed, also where the pad has no such parameter, and read if the
    // source has one.
    const auto& table = padTable();
    for (size_t pad = 0; pad < std::min (table.size(), (size_t) kEnginePads); ++pad)
        for (size_t kind = 0; kind < (size_t) numParamKinds; ++kind)
            if (values[pad][kind].value == nullptr)
                values[pad][kind].value = source.find (common::internId (juce::String (table[pad].id) + kindNames[kind]));
    resolved = true;
}

void ParameterCache::read (std::array<PadParams, kEnginePads>& pads, MasterValues& master) const noexcept
{
    const auto load = [] (const Binding& binding) noexcept
    {
        const float stored = binding.value->load();
        return binding.scale == EngineScale::fraction ? stored / 100.0f : stored;
    };

    for (size_t pad = 0; pad < pads.size(); ++pad)
    {
        auto& p = pads[pad];
        for (size_t kind = 0; kind < (size_t) numParamKinds; ++kind)
            if (values[pad][kind].value != nullptr)
                p.values[kind] = load (values[pad][kind]);
        for (size_t s = 0; s < p.living.size(); ++s)
            p.living[s] = switches[pad][s].value == nullptr || switches[pad][s].value->load() > 0.5f;
    }

    for (size_t m = 0; m < master.values.size(); ++m)
        if (masters[m].value != nullptr)
            master.values[m] = load (masters[m]);
}

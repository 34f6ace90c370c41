/*
 * Hooks a counting listener for each pad group to the kit's parameters, so that a reader can
 * compare a count with the one it saw last. The constructor builds every group before registering
 * any, and the destructor unregisters the same pairs from groupById.
 */
#include "plugin/ParameterChangeCounts.h"

#include "kit/KitParameters.h"

#include <algorithm>

namespace odachron
{

ParameterChangeCounts::ParameterChangeCounts (juce::AudioProcessorValueTreeState& treeToWatch)
    : tree (treeToWatch)
{
    int pads = 0;
    for (const auto& parameter : kitParameters())
        pads = std::max (pads, parameter.pad + 1);
    // One group more than there are pads: pads 0 to 2 give four groups, the last for master
    // parameters.
    for (int g = 0; g <= pads; ++g)
        groups.push_back (std::make_unique<Group>());

    for (const auto& parameter : kitParameters())
    {
        auto* group = groups[groupOf (parameter.pad)].get();
        tree.addParameterListener (parameter.id, group);
        groupById[parameter.id] = group;
    }
}

ParameterChangeCounts::~ParameterChangeCounts()
{
    for (const auto& [id, group] : groupById)
        tree.removeParameterListener (id.c_str(), group);
}

size_t ParameterChangeCounts::groupOf (int pad) const noexcept
{
    return pad >= 0 ? (size_t) pad : groups.size() - 1;
}

const std::atomic<uint32_t>* ParameterChangeCounts::countOf (const char* id) const
{
    const auto found = groupById.find (id);
    return found != groupById.end() ? &found->second->changes : nullptr;
}

} // namespace odachron

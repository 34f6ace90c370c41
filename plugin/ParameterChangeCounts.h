#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace odachron
{

/** Counts the changes of the parameter tree's values, one count per pad and one for the master
    parameters, so that an engine's snapshot reads only the pads whose values moved. A count moves
    after the tree has stored the new value (the tree's listeners are told after it stores), on
    whichever thread changed it; it never takes a lock of its own. */
class ParameterChangeCounts
{
public:
    explicit ParameterChangeCounts (juce::AudioProcessorValueTreeState& tree);
    ~ParameterChangeCounts();

    /** The count of the group the kit parameter with this ID belongs to; nullptr for an ID the
        kit does not have. Stays valid as long as this object. */
    const std::atomic<uint32_t>* countOf (const char* id) const;

private:
    struct Group : juce::AudioProcessorValueTreeState::Listener
    {
        std::atomic<uint32_t> changes { 0 };

        void parameterChanged (const juce::String&, float) override { changes.fetch_add (1, std::memory_order_release); }
    };

    /** The group of a kit parameter: its pad's, or the last for a master parameter. */
    size_t groupOf (int pad) const noexcept;

    juce::AudioProcessorValueTreeState& tree;
    std::vector<std::unique_ptr<Group>> groups;
    // Keyed by IDs of its own, which the destructor unregisters: a processor may be destroyed
    // after the kit's parameter list and its interned IDs (a static owner destroyed at exit).
    std::unordered_map<std::string, Group*> groupById;

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeCounts)
};

} // namespace odachron

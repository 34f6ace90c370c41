// The one table of fixed and master parameters, read alike by the layout and the engine: the
// engine finds every ID it needs in the layout, and the core tests' plain values are the tree's.
#include "engine/OdachronEngine.h"
#include "engine/parameters/ParameterCache.h"
#include "kit/KitParameters.h"
#include "plugin/KitProcessor.h"
#include "plugin/PlainValue.h"
#include "plugin/TreeParameterValues.h"
#include "support/PlainParameterValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <set>

namespace odachron
{

namespace
{
    /** The tree without some IDs. */
    class TreeWithout : public ParameterValues
    {
    public:
        TreeWithout (juce::AudioProcessorValueTreeState& state, std::set<std::string> hiddenIds)
            : tree (state), hidden (std::move (hiddenIds)) {}

        std::atomic<float>* find (const char* id) const override
        {
            return hidden.count (id) > 0 ? nullptr : tree.find (id);
        }

    private:
        TreeParameterValues tree;
        std::set<std::string> hidden;
    };

    juce::StringArray asStrings (const std::vector<const char*>& ids)
    {
        juce::StringArray strings;
        for (const auto* id : ids)
            strings.add (id);
        return strings;
    }

    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

TEST (ParameterScheme, EveryIdTheEngineReadsIsInTheLayout)
{
    KitProcessor processor;
    ParameterCache cache;
    cache.resolve (TreeParameterValues { processor.valueTreeState });
    EXPECT_TRUE (cache.missingIds().empty()) << asStrings (cache.missingIds()).joinIntoString (", ");
}

TEST (ParameterScheme, AnIdMissingFromTheLayoutIsReportedAndItsValueKept)
{
    KitProcessor processor;
    ParameterCache cache;
    cache.resolve (TreeWithout { processor.valueTreeState, { "okedoSpace", "kachiTune", "shimeLivEnv", "reverbGate" } });
    EXPECT_EQ (asStrings (cache.missingIds()).joinIntoString (", "), "okedoSpace, shimeLivEnv, kachiTune, reverbGate");

    std::array<PadParams, enginePadCount> pads {};
    pads[2].values[Kind::space] = 0.25f;
    MasterValues master;
    master[common::Master::reverbGate] = 42.0f;
    setPlainValue (processor.valueTreeState, "okedoSpace", 90.0f);
    setPlainValue (processor.valueTreeState, "reverbGate", 300.0f);
    cache.read (pads, master);
    EXPECT_EQ (pads[2].values[Kind::space], 0.25f);
    EXPECT_EQ (master[common::Master::reverbGate], 42.0f);
}

// Each row says where the engine keeps its value and how it scales it: a value set in the tree
// arrives there, scaled, and nowhere else.
TEST (ParameterScheme, EveryValueTheEngineReadsArrivesWhereItsRowSaysScaledAsItSays)
{
    PlainParameterValues plain;
    ParameterCache cache;
    cache.resolve (plain);
    int read = 0;
    for (const auto& parameter : kitParameters())
    {
        const auto& spec = *parameter.spec;
        if (spec.engine == EngineScale::unread)
            continue;
        ++read;
        const auto range = common::rangeOf (spec);
        for (const float position : { 0.0f, 1.0f })
        {
            const float stored = position == 0.0f ? range.min : range.max;
            ASSERT_TRUE (plain.setPlain (parameter.id, stored));
            std::array<PadParams, enginePadCount> pads {};
            MasterValues master;
            cache.read (pads, master);
            const float expected = spec.engine == EngineScale::fraction ? stored / 100.0f : stored;
            if (parameter.pad < 0)
                EXPECT_EQ (master[spec.kind], expected) << parameter.id;
            else if (spec.engine == EngineScale::onOff)
                EXPECT_EQ (pads[(size_t) parameter.pad].living[(size_t) spec.kind], stored > 0.5f) << parameter.id;
            else
                EXPECT_EQ (pads[(size_t) parameter.pad].values[(size_t) spec.kind], expected) << parameter.id;
        }
        plain.setPlain (parameter.id, parameter.defaultValue);
    }
    EXPECT_EQ (read, (int) kitParameters().size() - 2 * enginePadCount - 1) << "all but Mute, Own Output and the reverb's";
}

// The live engine's snapshot reads only the pads whose change counts moved: every change a host
// or a restored state makes must still arrive at the next snapshot, whichever pad it is on and
// however many pads change between two snapshots.
TEST (ParameterScheme, TheLiveSnapshotSeesEveryChangeThePluginsTreeMakes)
{
    KitProcessor processor;
    OdachronEngine engine (1);
    engine.updateParameters (processor.parameterValues());
    juce::MemoryBlock defaults;
    processor.getStateInformation (defaults);

    const auto engineHolds = [&engine] (const KitParameter& parameter, float stored)
    {
        const auto& spec = *parameter.spec;
        const float expected = spec.engine == EngineScale::fraction ? stored / 100.0f : stored;
        if (parameter.pad < 0)
            return engine.masterValues()[spec.kind] == expected;
        const auto& pad = engine.padParams (parameter.pad);
        return spec.engine == EngineScale::onOff ? pad.living[(size_t) spec.kind] == (stored > 0.5f)
                                                 : pad.values[(size_t) spec.kind] == expected;
    };
    const auto otherEnd = [] (const KitParameter& parameter)
    {
        const auto range = common::rangeOf (*parameter.spec);
        return parameter.defaultValue == range.max ? range.min : range.max;
    };

    std::vector<const KitParameter*> read;
    for (const auto& parameter : kitParameters())
        if (parameter.spec->engine != EngineScale::unread)
            read.push_back (&parameter);

    // One at a time, there and back: each change is a snapshot of its own.
    for (const auto* parameter : read)
    {
        for (const float stored : { otherEnd (*parameter), parameter->defaultValue })
        {
            ASSERT_TRUE (setPlainValue (processor.valueTreeState, parameter->id, stored));
            engine.updateParameters (processor.parameterValues());
            EXPECT_TRUE (engineHolds (*parameter, stored)) << parameter->id << " set to " << stored;
        }
    }

    // Every parameter at once, then back through a restored state.
    for (const auto* parameter : read)
        setPlainValue (processor.valueTreeState, parameter->id, otherEnd (*parameter));
    engine.updateParameters (processor.parameterValues());
    for (const auto* parameter : read)
        EXPECT_TRUE (engineHolds (*parameter, otherEnd (*parameter))) << parameter->id;
    processor.setStateInformation (defaults.getData(), (int) defaults.getSize());
    engine.updateParameters (processor.parameterValues());
    for (const auto* parameter : read)
        EXPECT_TRUE (engineHolds (*parameter, parameter->defaultValue)) << parameter->id << " after the restored state";
}

// The core's engine tests run on PlainParameterValues instead of a processor: they see the same
// IDs in the same order, the same ranges and defaults, and the same values after a host's set.
TEST (ParameterScheme, PlainValuesAreTheParameterTreesValues)
{
    KitProcessor processor;
    PlainParameterValues plain;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ ((size_t) parameters.size(), plain.all().size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* tree = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        auto& mine = plain.all()[(size_t) i];
        const auto id = tree->getParameterID();
        ASSERT_EQ (id, juce::String (mine.id)) << i;
        const auto& range = tree->getNormalisableRange();
        EXPECT_EQ (range.start, mine.range.start) << id;
        EXPECT_EQ (range.end, mine.range.end) << id;
        EXPECT_EQ (range.interval, mine.range.interval) << id;
        EXPECT_EQ (range.skew, mine.range.skew) << id;

        auto* raw = processor.valueTreeState.getRawParameterValue (id);
        EXPECT_TRUE (sameBits (raw->load(), mine.raw.load())) << id << " default " << raw->load() << " vs " << mine.raw.load();

        const float span = range.end - range.start;
        for (float value : { range.start, range.end, range.start + 0.37f * span, range.start + 0.5f * span + 0.3f,
                             range.start - 5.0f, range.end + 5.0f })
        {
            setPlainValue (processor.valueTreeState, id, value);
            plain.setPlain (id, value);
            EXPECT_TRUE (sameBits (raw->load(), mine.raw.load())) << id << " set to " << value;
        }
        for (float normalised : { 0.0f, 1.0f, 0.3f })
        {
            tree->setValueNotifyingHost (normalised);
            plain.setNormalised (mine, normalised);
            EXPECT_TRUE (sameBits (raw->load(), mine.raw.load())) << id << " normalised " << normalised;
        }
    }
}

// The factory presets are written against the same table: a value for a parameter the kit lacks
// (a kind the pad does not have) or outside its range stops the kit from starting, instead of
// a preset that silently sets nothing or is clamped when it loads.
TEST (ParameterScheme, PresetValuesAreCheckedAgainstTheTable)
{
    std::vector<PresetValue> values;
    EXPECT_NO_THROW (setPadValue (values, "impact", Kind::metal, 65));
    EXPECT_NO_THROW (setPadValue (values, "swell", Kind::length, 4));
    EXPECT_NO_THROW (checkPresetValue ({ "reverbGate", 600 }));

    struct Case { const char* pad; int kind; float value; };
    for (const auto& c : { Case { "odaiko", Kind::metal, 50 }, Case { "kachi", Kind::body, 500 },
                           Case { "impact", Kind::players, 2 }, Case { "nowhere", Kind::tune, 50 },
                           Case { "odaiko", Kind::tune, 500 }, Case { "swell", Kind::length, 5 },
                           Case { "nagado", Kind::pan, -101 }, Case { "okedo", Kind::drive, std::nanf ("") } })
        EXPECT_THROW (setPadValue (values, c.pad, c.kind, c.value), std::logic_error) << c.pad << " " << kindNames[(size_t) c.kind];
    for (const PresetValue bad : { PresetValue { "reverbSize", 101 }, PresetValue { "reverbTone", 0 },
                                   PresetValue { "output", -30 } })
        EXPECT_THROW (checkPresetValue (bad), std::logic_error) << bad.paramId;

    for (const auto& preset : makeFactoryPresets())
        for (const auto& value : preset.values)
            EXPECT_NO_THROW (checkPresetValue (value)) << preset.name;
}

} // namespace odachron

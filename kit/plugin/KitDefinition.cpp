/*
 * Assembles the single kit record from the pad table, the shared parameter descriptions, the
 * factory presets and the plug-in's layout and engine factories. For each pad it creates an entry
 * and a control page, with controls tied to parameters by ID. The record is built on the first
 * call to kitDefinition() and then only read.
 */
#include "kit/plugin/KitDefinition.h"

#include "common/IdPool.h"
#include "common/plugin/ParameterLayout.h"
#include "common/ParameterScheme.h"
#include "engine/OdachronEngine.h"

namespace
{
    namespace fixedSuffix = common::fixedSuffix;

    // Interned because the controls and pads keep only the pointer, which must outlast the joined
    // string.
    const char* padParamId (const PadDefinition& row, const char* suffix)
    {
        return common::internId (juce::String (row.id) + suffix);
    }

    GroupSpec padGroup (const PadDefinition& row)
    {
        GroupSpec group { juce::String (row.name).toUpperCase(), {} };
        for (const auto& spec : row.params)
        {
            // The parameter's type picks the control: the Swell's Length becomes a choice box, its
            // Reverse a button, and anything else a knob.
            const int32_t kind = spec.type == ParamType::choice   ? ControlSpec::choiceBox
                               : spec.type == ParamType::toggle   ? ControlSpec::toggleButton
                                                                  : ControlSpec::knob;
            group.controls.push_back ({ kind, padParamId (row, kindNames[(size_t) spec.kind]),
                                        spec.label, spec.tooltip, {} });
        }
        return group;
    }

    std::vector<GroupSpec> fixedGroups (const PadDefinition& row)
    {
        // Labels and tooltips come with the parameters (common/ParameterScheme.h); this is the page's layout.
        auto knob = [&row] (ParamKind kind)
        {
            const auto& fixed = common::fixedPadParameter (kind);
            return ControlSpec { ControlSpec::knob, padParamId (row, kindNames[(size_t) kind]), fixed.label, fixed.tooltip, {} };
        };

        // Starts as an ordinary knob, then gains the pad's Living switches as targets. Their IDs
        // come from idSuffix, since for an onOff row kind is a switch index and not a place in
        // kindNames.
        ControlSpec living = knob (Kind::living);
        living.kind = ControlSpec::knobWithTargets;
        for (const auto& fixed : common::fixedPadParameters)
            if (fixed.engine == EngineScale::onOff)
                living.targets.push_back ({ padParamId (row, fixed.idSuffix), fixed.label });

        return {
            { "CHARACTER", { knob (Kind::drive), knob (Kind::crush), knob (Kind::crushFade), knob (Kind::distance) } },
            { "OUTPUT", { knob (Kind::level), knob (Kind::pan), knob (Kind::space) } },
            { "LIVING", { living } },
        };
    }

    KitDefinition buildKit()
    {
        KitDefinition kit;
        kit.name = "Taborix Odachron";
        kit.presetExtension = ".txodc";
        kit.unitNoun = "drum";

        const auto& table = padTable();
        // Pads and pages are added in step, so pad i always opens page i. Each page has two rows:
        // the pad's sound controls, then the fixed groups.
        for (size_t i = 0; i < table.size(); ++i)
        {
            const auto& row = table[i];
            kit.pads.push_back ({ row.name, juce::Colour (row.colour), row.defaultNote,
                                  padParamId (row, fixedSuffix::mute), padParamId (row, fixedSuffix::ownOut), (int32_t) i });
            kit.pages.push_back ({ { { padGroup (row) }, fixedGroups (row) }, juce::Colour (row.colour) });
        }

        for (size_t i = 0; i < table.size(); ++i)
            kit.defaultNotes.push_back ({ table[i].defaultNote, (int32_t) i, 0, 0 });
        // Fields are note, pad, variant, semitones. Notes 24 to 35 play pad 0, the O-daiko, 0 to
        // 11 semitones up, ending just below its own note 36.
        for (int k = 0; k < 12; ++k)
            kit.defaultNotes.push_back ({ 24 + k, 0, 0, k });
        // Both ends count, giving 25 notes: 60 to 84 play pad 1, the Nagado, up to 24 semitones
        // higher. The demo's melody needs this full span.
        for (int k = 0; k <= 24; ++k)
            kit.defaultNotes.push_back ({ 60 + k, 1, 0, k });

        kit.layoutFactory = createLayout;
        // Each call makes a new engine, which the caller owns.
        kit.engineFactory = [] (juce::int64 seed) -> std::unique_ptr<KitEngine>
        {
            return std::make_unique<OdachronEngine> (seed);
        };
        // Throws if a preset is faulty. The record is then not kept, and the next kitDefinition()
        // call builds it again.
        kit.factoryPresets = makeFactoryPresets();
        kit.factoryPresetVersion = 3;
        kit.padsPerRow = 4;
        kit.tailSeconds = 8.0;
        return kit;
    }
}

const KitDefinition& kitDefinition()
{
    static const KitDefinition kit = buildKit();
    return kit;
}

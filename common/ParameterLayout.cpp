/*
 * Builds the plugin's whole parameter layout from the pad table. Each pad contributes the sounds
 * listed in its params, then the fixed set of mix and Living parameters; the master parameters
 * follow after the last pad. Everything is collected in one ParameterList, whose order becomes the
 * layout's order, and pad IDs are the pad's ID plus a suffix.
 */
#include "common/ParameterLayout.h"

#include "common/IdPool.h"
#include "common/MasterParameters.h"
#include "common/ValueText.h"
#include "kit/KitDefinition.h"


namespace
{
    // A choice parameter holds an index into its list, so the order carries meaning: index 2 is
    // "1/16". Reordering or inserting entries changes what an existing index selects.
    const juce::StringArray& rollChoices()
    {
        static const juce::StringArray choices { "Off", "1/8", "1/16", "1/32", "Build" };
        return choices;
    }

    const juce::StringArray& lengthChoices()
    {
        static const juce::StringArray choices { "1 beat", "2 beats", "1 bar", "2 bars", "4 bars" };
        return choices;
    }

    // Picks the builder by the spec's type. Some types bring their own range: percent ignores the
    // spec's min and max, semitones move in steps of 0.5 and counts in whole steps.
    void addSoundParameter (common::ParameterList& params, const char* id, const juce::String& name,
                            const ParamSpec& spec)
    {
        switch (spec.type)
        {
            case ParamType::hertz:
                common::hertz (params, id, name, spec.min, spec.max, spec.defaultValue, spec.skew);
                break;
            case ParamType::semitones:
                common::number (params, id, name, { spec.min, spec.max, 0.5f, 1.0f }, spec.defaultValue, "st", 1, false);
                break;
            case ParamType::milliseconds:
                common::milliseconds (params, id, name, spec.min, spec.max, spec.defaultValue, spec.skew);
                break;
            case ParamType::percent:
                common::percent (params, id, name, spec.defaultValue);
                break;
            case ParamType::count:
                common::number (params, id, name, { spec.min, spec.max, 1.0f, 1.0f }, spec.defaultValue, "", 0, false);
                break;
            case ParamType::choice:
                // Every choice that is not a roll gets the note lengths, so a new kind of choice
                // needs its own case here. The default is an index, cut to an int.
                common::choice (params, id, name, spec.kind == Kind::roll ? rollChoices() : lengthChoices(),
                                (int) spec.defaultValue);
                break;
            case ParamType::toggle:
                common::toggle (params, id, name, spec.defaultValue > 0.5f);
                break;
            // Types without a case above, such as decibels and pan, add no parameter here;
            // addFixedParameters builds those that every pad has.
            default:
                break;
        }
    }

    // The pad table keeps amounts as fractions and the parameters show percent, hence the factor
    // 100: a drive of 0.25 becomes a default of 25, and a pan of -0.5 becomes -50. The level is
    // already in decibels and passes unscaled.
    void addFixedParameters (common::ParameterList& params, const PadDefinition& row)
    {
        const juce::String padId (row.id);
        const juce::String padName (row.name);
        // The joined string is a temporary, so internId supplies a pointer that stays valid after
        // this call.
        auto id = [&padId] (const char* suffix) { return common::internId (padId + suffix); };
        auto name = [&padName] (const char* suffix) { return padName + suffix; };

        common::percent (params, id ("Drive"), name (" Drive"), row.drive * 100.0f);
        common::percent (params, id ("Crush"), name (" Crush"), row.crush * 100.0f);
        // The skew of 0.4 gives short fades more of the control's travel; the default of 0 means
        // no fade.
        common::floatParameter (params, id ("CrushFade"), name (" Crush Fade"), { 0.0f, 4000.0f, 1.0f, 0.4f }, 0.0f,
                                "ms", [] (float value, int) { return common::offOrTimeText (value, true); });
        common::percent (params, id ("Distance"), name (" Distance"), row.distance * 100.0f);
        common::decibels (params, id ("Level"), name (" Level"), row.level);
        common::floatParameter (params, id ("Pan"), name (" Pan"), { -100.0f, 100.0f, 1.0f, 1.0f },
                                row.pan * 100.0f, "",
                                [] (float value, int) { return common::panText (value); });
        common::percent (params, id ("Space"), name (" Space"), row.space * 100.0f);
        common::percent (params, id ("Living"), name (" Living"), row.living * 100.0f);
        common::toggle (params, id ("LivPitch"), name (" Living: Pitch"), true);
        common::toggle (params, id ("LivTone"), name (" Living: Tone"), true);
        common::toggle (params, id ("LivEnv"), name (" Living: Envelope"), true);
        common::toggle (params, id ("LivTiming"), name (" Living: Timing"), true);
        common::toggle (params, id ("Mute"), name (" Mute"), false);
        common::toggle (params, id ("OwnOut"), name (" Own Output"), false);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    common::ParameterList params;
    for (const auto& row : padTable())
    {
        // The ID joins the pad's ID and the kind's name, so renaming either changes the
        // parameter's ID and saved states no longer match it.
        for (const auto& spec : row.params)
            addSoundParameter (params,
                               common::internId (juce::String (row.id) + kindNames[(size_t) spec.kind]),
                               juce::String (row.name) + " " + spec.label, spec);
        addFixedParameters (params, row);
    }
    common::addMasterParameters (params, 75.0f);
    // addMasterParameters skips this switch, so adding it here keeps it in the layout exactly
    // once, as the last entry.
    common::toggle (params, "reverbOwnOut", "Reverb Own Output", false);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The layout takes over the parameters, so params must not be used after this.
    layout.add (params.begin(), params.end());
    return layout;
}

#pragma once

#include "kit/KitTypes.h"

#include <array>
#include <string_view>

/** The parameters that are not in a pad's ParamSpec list, described once, in the same row type,
    for the parameter layout, the kit definition, the engine and the tests: the fixed parameters
    every pad has, and the master parameters. Values are in their own units (%, dB, ms, 0/1). */
namespace common
{
    struct ValueRange
    {
        float min = 0.0f;
        float max = 1.0f;
        float interval = 1.0f;
        float skew = 1.0f;
    };

    /** The ranges each type gets: the one rule that the parameter layout, the builders and the
        test support share. */
    constexpr ValueRange hertzRange (float min, float max, float skew) noexcept { return { min, max, 1.0f, skew }; }
    constexpr ValueRange millisecondsRange (float min, float max, float skew) noexcept
    {
        return { min, max, min < 10.0f ? 0.1f : 1.0f, skew }; // short times in tenths
    }
    constexpr ValueRange percentRange() noexcept { return { 0.0f, 100.0f, 1.0f, 1.0f }; }

    constexpr ValueRange rangeOf (const ParamSpec& spec) noexcept
    {
        switch (spec.type)
        {
            case ParamType::hertz: return hertzRange (spec.min, spec.max, spec.skew);
            case ParamType::semitones: return { spec.min, spec.max, 0.5f, 1.0f };
            case ParamType::milliseconds: return millisecondsRange (spec.min, spec.max, spec.skew);
            case ParamType::percent: return percentRange();
            case ParamType::count: return { spec.min, spec.max, 1.0f, 1.0f };
            case ParamType::choice: return { 0.0f, (float) spec.choices.size() - 1.0f, 1.0f, 1.0f };
            case ParamType::toggle: return { 0.0f, 1.0f, 1.0f, 1.0f };
            case ParamType::decibels: return { spec.min, spec.max, 0.1f, 1.0f };
            case ParamType::pan: return { spec.min, spec.max, 1.0f, 1.0f };
            case ParamType::fadeTime: return { spec.min, spec.max, 1.0f, spec.skew };
            case ParamType::gateTime: return { spec.min, spec.max, 1.0f, 1.0f };
        }
        return {};
    }

    /** The row's ID suffix (a master's whole ID). */
    constexpr const char* idSuffixOf (const ParamSpec& spec) noexcept
    {
        return spec.idSuffix != nullptr ? spec.idSuffix : kindNames[(size_t) spec.kind];
    }

    /** The stored value as the engine reads it. */
    constexpr float engineValue (const ParamSpec& spec, float stored) noexcept
    {
        return spec.engine == EngineScale::fraction ? stored / 100.0f : stored;
    }

    /** The row's default for a pad, in the parameter's own units. */
    constexpr float storedDefault (const ParamSpec& spec, const PadDefinition& pad) noexcept
    {
        if (spec.padDefault == nullptr)
            return spec.defaultValue;
        return spec.engine == EngineScale::fraction ? pad.*spec.padDefault * 100.0f : pad.*spec.padDefault;
    }

    /** The row's default for a pad as the engine starts from it (before its first snapshot). */
    constexpr float engineDefault (const ParamSpec& spec, const PadDefinition& pad) noexcept
    {
        return spec.padDefault != nullptr ? pad.*spec.padDefault : engineValue (spec, spec.defaultValue);
    }

    /** The four Living switches the engine reads, by their index in PadParams. */
    namespace LivingSwitch
    {
        enum : ParamKind { pitch, tone, envelope, timing, count };
    }

    namespace fixedSuffix
    {
        inline constexpr const char* livingPitch = "LivPitch";
        inline constexpr const char* livingTone = "LivTone";
        inline constexpr const char* livingEnvelope = "LivEnv";
        inline constexpr const char* livingTiming = "LivTiming";
        inline constexpr const char* mute = "Mute";
        inline constexpr const char* ownOut = "OwnOut";
    }

    /** The parameters every pad has after its own sound parameters, in layout order. The ones
        with a kind take their ID suffix from its name and their name from the label. */
    inline constexpr std::array<ParamSpec, 14> fixedPadParameters { {
        { .kind = Kind::drive, .label = "Drive", .max = 100, .type = ParamType::percent,
          .tooltip = "Saturation: warmer, then louder and grittier", .padDefault = &PadDefinition::drive },
        { .kind = Kind::crush, .label = "Crush", .max = 100, .type = ParamType::percent,
          .tooltip = "Bitcrusher: lower sample rate and bit depth for a broken, digital edge",
          .padDefault = &PadDefinition::crush },
        { .kind = Kind::crushFade, .label = "Crush Fade", .max = 4000, .skew = 0.4f, .type = ParamType::fadeTime,
          .tooltip = "Each hit starts clean and the crush fades in to the Crush level over this time. "
                     "Off = full crush from the start. A held roll fades in once, from its first stroke" },
        { .kind = Kind::distance, .label = "Distance", .max = 100, .type = ParamType::percent,
          .tooltip = "Close and punchy (down) through to far away, darker and roomier (up)",
          .padDefault = &PadDefinition::distance },
        { .kind = Kind::level, .label = "Level", .min = -24, .max = 6, .type = ParamType::decibels,
          .tooltip = "Level", .padDefault = &PadDefinition::level },
        { .kind = Kind::pan, .label = "Pan", .min = -100, .max = 100, .type = ParamType::pan,
          .tooltip = "Left / right", .padDefault = &PadDefinition::pan },
        { .kind = Kind::space, .label = "Space", .max = 100, .type = ParamType::percent,
          .tooltip = "Send to the reverb", .padDefault = &PadDefinition::space },
        { .kind = Kind::living, .label = "Living", .max = 100, .type = ParamType::percent,
          .tooltip = "Small random changes on every hit (and every roll stroke)", .padDefault = &PadDefinition::living },
        { .kind = LivingSwitch::pitch, .label = "Pitch", .defaultValue = 1, .type = ParamType::toggle,
          .idSuffix = fixedSuffix::livingPitch, .nameSuffix = " Living: Pitch", .engine = EngineScale::onOff },
        { .kind = LivingSwitch::tone, .label = "Tone", .defaultValue = 1, .type = ParamType::toggle,
          .idSuffix = fixedSuffix::livingTone, .nameSuffix = " Living: Tone", .engine = EngineScale::onOff },
        { .kind = LivingSwitch::envelope, .label = "Envelope (length)", .defaultValue = 1, .type = ParamType::toggle,
          .idSuffix = fixedSuffix::livingEnvelope, .nameSuffix = " Living: Envelope", .engine = EngineScale::onOff },
        { .kind = LivingSwitch::timing, .label = "Timing (players and rolls)", .defaultValue = 1, .type = ParamType::toggle,
          .idSuffix = fixedSuffix::livingTiming, .nameSuffix = " Living: Timing", .engine = EngineScale::onOff },
        { .label = "Mute", .type = ParamType::toggle, .idSuffix = fixedSuffix::mute, .nameSuffix = " Mute",
          .engine = EngineScale::unread },
        { .label = "Own Output", .type = ParamType::toggle, .idSuffix = fixedSuffix::ownOut, .nameSuffix = " Own Output",
          .engine = EngineScale::unread },
    } };

    /** The master values, by their index in the master table and in the engine's MasterValues. */
    namespace Master
    {
        enum : ParamKind { reverbSize, reverbGate, reverbReturn, velocity, output, reverbOwnOut, count };
    }

    /** The master parameters in layout order (the order of Master); they follow every pad's
        parameters. */
    inline constexpr std::array<ParamSpec, Master::count> masterParameters { {
        { .kind = Master::reverbSize, .label = "Size", .max = 100, .defaultValue = 75, .type = ParamType::percent,
          .tooltip = "Room size of the shared reverb (each pad's Space knob sends to it)",
          .idSuffix = "reverbSize", .nameSuffix = "Reverb Size" },
        { .kind = Master::reverbGate, .label = "Gate", .max = 600, .type = ParamType::gateTime,
          .tooltip = "Cuts the reverb off this long after each hit: the 80s gated sound. Off = natural tail",
          .idSuffix = "reverbGate", .nameSuffix = "Reverb Gate" },
        { .kind = Master::reverbReturn, .label = "Return", .max = 100, .defaultValue = 60, .type = ParamType::percent,
          .tooltip = "Overall reverb level", .idSuffix = "reverbReturn", .nameSuffix = "Reverb Return" },
        { .kind = Master::velocity, .label = "Velocity", .max = 100, .defaultValue = 70, .type = ParamType::percent,
          .tooltip = "How much note velocity changes the level (0 = every hit full)",
          .idSuffix = "velocity", .nameSuffix = "Velocity" },
        { .kind = Master::output, .label = "Output", .min = -24, .max = 6, .type = ParamType::decibels,
          .tooltip = "Overall level", .idSuffix = "output", .nameSuffix = "Output" },
        { .kind = Master::reverbOwnOut, .label = "Own Output", .type = ParamType::toggle,
          .idSuffix = "reverbOwnOut", .nameSuffix = "Reverb Own Output", .engine = EngineScale::unread },
    } };

    static_assert ([] {
        for (size_t i = 0; i < masterParameters.size(); ++i)
            if (masterParameters[i].kind != (ParamKind) i || masterParameters[i].idSuffix == nullptr)
                return false;
        int switches = 0;
        for (const auto& fixed : fixedPadParameters)
            if (fixed.engine == EngineScale::onOff && fixed.kind != switches++)
                return false;
        return switches == LivingSwitch::count;
    }(), "master rows in the order of Master, each with its ID; the Living switches in the order of LivingSwitch");

    /** The master parameters' IDs. */
    namespace masterId
    {
        inline constexpr const char* reverbSize = masterParameters[Master::reverbSize].idSuffix;
        inline constexpr const char* reverbGate = masterParameters[Master::reverbGate].idSuffix;
        inline constexpr const char* reverbReturn = masterParameters[Master::reverbReturn].idSuffix;
        inline constexpr const char* velocity = masterParameters[Master::velocity].idSuffix;
        inline constexpr const char* output = masterParameters[Master::output].idSuffix;
        inline constexpr const char* reverbOwnOut = masterParameters[Master::reverbOwnOut].idSuffix;
    }

    /** The fixed pad parameter of this kind, or with this ID suffix; the table's first entry for
        an unknown one. */
    constexpr const ParamSpec& fixedPadParameter (ParamKind kind) noexcept
    {
        for (const auto& parameter : fixedPadParameters)
            if (parameter.kind == kind && parameter.engine != EngineScale::onOff)
                return parameter;
        return fixedPadParameters[0];
    }

    constexpr const ParamSpec& fixedPadParameter (std::string_view suffix) noexcept
    {
        for (const auto& parameter : fixedPadParameters)
            if (suffix == idSuffixOf (parameter))
                return parameter;
        return fixedPadParameters[0];
    }

    /** Whether kind is one of the fixed parameters every pad has (Drive, Level ...). */
    constexpr bool isFixedKind (ParamKind kind) noexcept
    {
        for (const auto& parameter : fixedPadParameters)
            if (parameter.kind == kind && parameter.engine != EngineScale::onOff)
                return true;
        return false;
    }
}

#pragma once

#include "kit/KitTypes.h"

#include <array>
#include <string_view>

namespace odachron
{

/** The parameters that are not in a pad's ParamSpec list, defined once for the parameter
    layout, the kit definition and the engine: the fixed parameters every pad has, and the
    master parameters. Values are in their own units (%, dB, ms, 0/1). */
namespace common
{
    /** How a parameter's value is built, shown and scaled for the engine. */
    enum class ParamUnit
    {
        percent,    // 0..100 %; the engine divides by 100
        pan,        // -100..100, "L30", "C", "R45"; the engine divides by 100
        decibels,   // dB
        fadeTime,   // ms, "Off" below 1, seconds from 1000
        gateTime,   // ms, "Off" below 1
        toggle      // off/on
    };

    /** Whether the engine reads the value divided by 100. */
    constexpr bool isPercentUnit (ParamUnit unit) noexcept
    {
        return unit == ParamUnit::percent || unit == ParamUnit::pan;
    }

    struct ValueRange
    {
        float min = 0.0f;
        float max = 1.0f;
        float interval = 1.0f;
        float skew = 1.0f;
    };

    /** The ranges each type of a pad's sound parameter gets: the one rule that the parameter
        layout, the builders and the test support share. */
    constexpr ValueRange hertzRange (float min, float max, float skew) noexcept { return { min, max, 1.0f, skew }; }
    constexpr ValueRange millisecondsRange (float min, float max, float skew) noexcept
    {
        return { min, max, min < 10.0f ? 0.1f : 1.0f, skew }; // short times in tenths
    }
    constexpr ValueRange percentRange() noexcept { return { 0.0f, 100.0f, 1.0f, 1.0f }; }

    inline ValueRange rangeOf (const ParamSpec& spec) noexcept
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
        }
        return {};
    }

    constexpr ParamKind noKind = -1;

    /** One of the parameters every pad has after its own sound parameters. Its ID is the pad's
        id + suffix, its name the pad's name + nameSuffix. */
    struct FixedPadParameter
    {
        const char* suffix;
        const char* nameSuffix;
        ParamUnit unit;
        ValueRange range;
        ParamKind kind;                    // the engine's value of this kind, or noKind
        float PadDefinition::* padDefault; // the pad table's default (0..1, or dB), or nullptr
        float defaultValue;                // the default when padDefault is nullptr
        const char* label;                 // on the pad's page
        const char* tooltip;
    };

    namespace fixedSuffix
    {
        inline constexpr const char* drive = "Drive";
        inline constexpr const char* crush = "Crush";
        inline constexpr const char* crushFade = "CrushFade";
        inline constexpr const char* distance = "Distance";
        inline constexpr const char* level = "Level";
        inline constexpr const char* pan = "Pan";
        inline constexpr const char* space = "Space";
        inline constexpr const char* living = "Living";
        inline constexpr const char* livingPitch = "LivPitch";
        inline constexpr const char* livingTone = "LivTone";
        inline constexpr const char* livingEnvelope = "LivEnv";
        inline constexpr const char* livingTiming = "LivTiming";
        inline constexpr const char* mute = "Mute";
        inline constexpr const char* ownOut = "OwnOut";
    }

    /** The fixed parameters in layout order. */
    inline constexpr std::array<FixedPadParameter, 14> fixedPadParameters { {
        { fixedSuffix::drive, " Drive", ParamUnit::percent, { 0, 100, 1, 1 }, Kind::drive, &PadDefinition::drive, 0,
          "Drive", "Saturation: warmer, then louder and grittier" },
        { fixedSuffix::crush, " Crush", ParamUnit::percent, { 0, 100, 1, 1 }, Kind::crush, &PadDefinition::crush, 0,
          "Crush", "Bitcrusher: lower sample rate and bit depth for a broken, digital edge" },
        { fixedSuffix::crushFade, " Crush Fade", ParamUnit::fadeTime, { 0, 4000, 1, 0.4f }, Kind::crushFade, nullptr, 0,
          "Crush Fade", "Each hit starts clean and the crush fades in to the Crush level over this time. "
          "Off = full crush from the start. A held roll fades in once, from its first stroke" },
        { fixedSuffix::distance, " Distance", ParamUnit::percent, { 0, 100, 1, 1 }, Kind::distance, &PadDefinition::distance, 0,
          "Distance", "Close and punchy (down) through to far away, darker and roomier (up)" },
        { fixedSuffix::level, " Level", ParamUnit::decibels, { -24, 6, 0.1f, 1 }, Kind::level, &PadDefinition::level, 0,
          "Level", "Level" },
        { fixedSuffix::pan, " Pan", ParamUnit::pan, { -100, 100, 1, 1 }, Kind::pan, &PadDefinition::pan, 0,
          "Pan", "Left / right" },
        { fixedSuffix::space, " Space", ParamUnit::percent, { 0, 100, 1, 1 }, Kind::space, &PadDefinition::space, 0,
          "Space", "Send to the reverb" },
        { fixedSuffix::living, " Living", ParamUnit::percent, { 0, 100, 1, 1 }, Kind::living, &PadDefinition::living, 0,
          "Living", "Small random changes on every hit (and every roll stroke)" },
        { fixedSuffix::livingPitch, " Living: Pitch", ParamUnit::toggle, {}, noKind, nullptr, 1,
          "Pitch", "" },
        { fixedSuffix::livingTone, " Living: Tone", ParamUnit::toggle, {}, noKind, nullptr, 1,
          "Tone", "" },
        { fixedSuffix::livingEnvelope, " Living: Envelope", ParamUnit::toggle, {}, noKind, nullptr, 1,
          "Envelope (length)", "" },
        { fixedSuffix::livingTiming, " Living: Timing", ParamUnit::toggle, {}, noKind, nullptr, 1,
          "Timing (players and rolls)", "" },
        { fixedSuffix::mute, " Mute", ParamUnit::toggle, {}, noKind, nullptr, 0,
          "Mute", "" },
        { fixedSuffix::ownOut, " Own Output", ParamUnit::toggle, {}, noKind, nullptr, 0,
          "Own Output", "" },
    } };

    /** The four Living switches the engine reads, in the order pitch, tone, envelope, timing. */
    inline constexpr std::array<const char*, 4> livingSwitchSuffixes {
        fixedSuffix::livingPitch, fixedSuffix::livingTone, fixedSuffix::livingEnvelope, fixedSuffix::livingTiming
    };

    /** The fixed parameter's default for a pad, in its own units. */
    constexpr float fixedDefault (const FixedPadParameter& parameter, const PadDefinition& pad) noexcept
    {
        if (parameter.padDefault == nullptr)
            return parameter.defaultValue;
        return isPercentUnit (parameter.unit) ? pad.*parameter.padDefault * 100.0f : pad.*parameter.padDefault;
    }

    /** A master parameter: fixed ID, no pad prefix. */
    struct MasterParameter
    {
        const char* id;
        const char* name;
        ParamUnit unit;
        ValueRange range;
        float defaultValue;
        const char* label; // on the master page
        const char* tooltip;
    };

    namespace masterId
    {
        inline constexpr const char* reverbSize = "reverbSize";
        inline constexpr const char* reverbGate = "reverbGate";
        inline constexpr const char* reverbReturn = "reverbReturn";
        inline constexpr const char* velocity = "velocity";
        inline constexpr const char* output = "output";
        inline constexpr const char* reverbOwnOut = "reverbOwnOut";
    }

    /** The master parameters in layout order; they follow every pad's parameters. */
    inline constexpr std::array<MasterParameter, 6> masterParameters { {
        { masterId::reverbSize, "Reverb Size", ParamUnit::percent, { 0, 100, 1, 1 }, 75,
          "Size", "Room size of the shared reverb (each pad's Space knob sends to it)" },
        { masterId::reverbGate, "Reverb Gate", ParamUnit::gateTime, { 0, 600, 1, 1 }, 0,
          "Gate", "Cuts the reverb off this long after each hit: the 80s gated sound. Off = natural tail" },
        { masterId::reverbReturn, "Reverb Return", ParamUnit::percent, { 0, 100, 1, 1 }, 60,
          "Return", "Overall reverb level" },
        { masterId::velocity, "Velocity", ParamUnit::percent, { 0, 100, 1, 1 }, 70,
          "Velocity", "How much note velocity changes the level (0 = every hit full)" },
        { masterId::output, "Output", ParamUnit::decibels, { -24, 6, 0.1f, 1 }, 0,
          "Output", "Overall level" },
        { masterId::reverbOwnOut, "Reverb Own Output", ParamUnit::toggle, {}, 0,
          "Own Output", "" },
    } };

    /** The master parameter with this ID; the table's first entry for an unknown one. */
    constexpr const MasterParameter& masterParameter (std::string_view id) noexcept
    {
        for (const auto& parameter : masterParameters)
            if (id == parameter.id)
                return parameter;
        return masterParameters[0];
    }

    /** The fixed pad parameter with this suffix; the table's first entry for an unknown one. */
    constexpr const FixedPadParameter& fixedPadParameter (std::string_view suffix) noexcept
    {
        for (const auto& parameter : fixedPadParameters)
            if (suffix == parameter.suffix)
                return parameter;
        return fixedPadParameters[0];
    }

    /** A master parameter's default as the engine reads it (percent divided by 100). */
    constexpr float masterEngineDefault (std::string_view id) noexcept
    {
        const auto& parameter = masterParameter (id);
        return isPercentUnit (parameter.unit) ? parameter.defaultValue / 100.0f : parameter.defaultValue;
    }
}

} // namespace odachron

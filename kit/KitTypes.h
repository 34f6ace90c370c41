#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/** Unit and kind of a parameter; decides its range rule, how it is built and its value text.
    The first seven are the types of a pad's sound parameters; the rest serve the fixed and
    master parameters. */
enum class ParamType : int32_t
{
    hertz = 0,
    semitones = 1,
    milliseconds = 2,
    percent = 3,
    count = 4,
    choice = 5,
    toggle = 6,
    decibels = 7,  // dB, one decimal
    pan = 8,       // -100..100, "L30", "C", "R45"
    fadeTime = 9,  // ms, "Off" below 1, seconds from 1000
    gateTime = 10  // ms, "Off" below 1
};

/** How the engine reads a parameter's stored value. */
enum class EngineScale : int32_t
{
    unread,   // not by the engine (the processor reads it, or nothing does)
    asStored, // in its own units (Hz, ms, dB, semitones, a count, a choice index, 0/1)
    fraction, // divided by 100 (percent, pan)
    onOff     // a Living switch, on above 0.5
};

/** The engine's reading of a type unless a row says otherwise. */
constexpr EngineScale engineScaleOf (ParamType type) noexcept
{
    return type == ParamType::percent || type == ParamType::pan ? EngineScale::fraction : EngineScale::asStored;
}

/** Which synthesis model plays a pad. */
enum class SynthModel : int32_t
{
    membrane = 0,
    woodClick = 1,
    impact = 2,
    swell = 3
};

/** Index of a per-pad parameter kind; its name in kindNames is the parameter ID suffix. */
using ParamKind = int32_t;

/** The kind of a parameter that is not one of a pad's values in the engine. */
constexpr ParamKind noKind = -1;

namespace Kind
{
    enum : ParamKind
    {
        tune = 0, skin, stick, body, players, spread, roll, tone, decay,
        sub, drop, dropTime, crack, metal, length, rise, riser, hit,
        drive, crush, distance, level, pan, space, living, reverse, crushFade,
        count
    };
}

constexpr int numParamKinds = Kind::count;

/** Each kind's name, in the order of Kind: the suffix of its parameter IDs (pad id + name). */
inline constexpr std::array<const char*, numParamKinds> kindNames {
    "Tune", "Skin", "Stick", "Body", "Players", "Spread", "Roll", "Tone", "Decay",
    "Sub", "Drop", "DropTime", "Crack", "Metal", "Length", "Rise", "Riser", "Hit",
    "Drive", "Crush", "Distance", "Level", "Pan", "Space", "Living", "Reverse", "CrushFade"
};

static_assert ([] {
    for (const char* name : kindNames)
        if (name == nullptr)
            return false;
    return true;
}(), "every kind of Kind needs its name in kindNames");

struct PadDefinition;

/** One row of the parameter description, for every family: a pad's sound parameters (the pad
    table's lists), the fixed parameters every pad has and the master parameters
    (common/ParameterScheme.h). A pad parameter's ID is the pad's id + idSuffix, its name the
    pad's name + nameSuffix; a master parameter's are idSuffix and nameSuffix themselves. The
    range's interval follows from type (common::rangeOf). */
struct ParamSpec
{
    /** Where the engine keeps the value: the ParamKind of a pad value, the index of a Living
        switch (EngineScale::onOff), the Master of a master value; noKind for none. */
    ParamKind kind = noKind;
    const char* label = ""; // the control's caption
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f; // in the parameter's own units, when padDefault is null
    float skew = 1.0f;
    ParamType type = ParamType::percent;
    const char* tooltip = "";
    std::span<const char* const> choices {}; // a choice's labels, index 0 first
    const char* idSuffix = nullptr;          // null: the kind's name
    const char* nameSuffix = nullptr;        // null: a space and the label
    float PadDefinition::* padDefault = nullptr; // the pad table's default (0..1 for a fraction, or dB)
    EngineScale engine = engineScaleOf (type);
};

struct PadDefinition
{
    const char* id = "";
    const char* name = "";
    uint32_t colour = 0;
    int32_t defaultNote = 0;
    SynthModel model = SynthModel::membrane;
    std::vector<ParamSpec> params;
    float drive = 0.0f;
    float crush = 0.0f;
    float distance = 0.0f;
    float level = 0.0f;
    float pan = 0.0f;
    float space = 0.0f;
    float living = 0.0f;
};

struct DefaultNote
{
    int32_t note = 0;
    int32_t pad = 0;
    int32_t variant = 0;
    int32_t semitones = 0;
};

struct PresetValue
{
    const char* paramId = "";
    float value = 0.0f;
};

struct FactoryPreset
{
    const char* name = "";
    std::vector<PresetValue> values;
};

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace odachron
{

/** Unit and kind of a pad's sound parameter; decides how the parameter is built. */
enum class ParamType : int32_t
{
    hertz = 0,
    semitones = 1,
    milliseconds = 2,
    percent = 3,
    count = 4,
    choice = 5,
    toggle = 6
};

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

struct ParamSpec
{
    ParamKind kind = 0;
    const char* label = "";
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;
    ParamType type = ParamType::percent;
    const char* tooltip = "";
    std::vector<const char*> choices {}; // a choice's labels, index 0 first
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

} // namespace odachron

/*
 * Describes the kit's eight pads: identity, default note, synthesis model, sound parameters and
 * the defaults of their fixed parameters. One function per kind of pad lists its sound parameters,
 * and buildPadTable() joins these lists with the pad rows into a table that is built once and then
 * shared. A pad's position in that table is its index elsewhere in the kit. setPadValue() turns a
 * pad and a kind into a checked preset entry, using both this table and the parameter list derived
 * from it.
 */
#include "kit/PadTable.h"

#include "common/IdPool.h"
#include "kit/KitParameters.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace
{
    const char* const playersTip = "How many drummers play each hit: more is a bigger, looser ensemble";
    const char* const spreadTip = "How far apart in time the players hit";
    const char* const rollTip = "Hold the note for a tempo-synced roll that swells in. "
                                "Build speeds up from 1/8 to 1/32 over 2 bars";

    // The specs hold a span over these labels, so the arrays must outlive the pad table. The
    // stored value is the index, so a new label also needs a higher maximum in both Roll rows,
    // here 0 to 4 for five labels.
    constexpr const char* rollChoices[] { "Off", "1/8", "1/16", "1/32", "Build" };
    // Same order as swellRiseBeatsByLength: index 3, "2 bars", is 8 beats. Change the two
    // together.
    constexpr const char* lengthChoices[] { "1 beat", "2 beats", "1 bar", "2 bars", "4 bars" };

    // Columns follow ParamSpec: kind, label, minimum, maximum, default, skew, type, tooltip,
    // choices. No ID suffix is given, so the kind's name forms the ID, as in kachiTune.
    std::vector<ParamSpec> kachiParams()
    {
        return {
            { Kind::tune, "Tune", 800, 4000, 1800, 0.5f, ParamType::hertz, "Pitch of the wooden click" },
            { Kind::decay, "Decay", 10, 250, 40, 0.5f, ParamType::milliseconds, "How long it rings" },
            { Kind::tone, "Tone", 0, 100, 40, 1, ParamType::percent, "Stick on rim (down) through to stick on stick (up)" },
            { Kind::players, "Players", 1, 6, 1, 1, ParamType::count, playersTip },
            { Kind::spread, "Spread", 0, 80, 10, 1, ParamType::milliseconds, spreadTip },
            { Kind::roll, "Roll", 0, 4, 0, 1, ParamType::choice, rollTip, rollChoices },
        };
    }

    // The knob captioned "Decay" is Kind::body, not Kind::decay, so its ID is impactBody and
    // presets must set it through Kind::body.
    std::vector<ParamSpec> impactParams()
    {
        return {
            { Kind::sub, "Sub", 0, 100, 80, 1, ParamType::percent, "The deep boom" },
            { Kind::drop, "Drop", 0, 48, 24, 1, ParamType::semitones, "How far the boom falls in pitch" },
            { Kind::dropTime, "Drop Time", 20, 1500, 250, 0.5f, ParamType::milliseconds, "How long the fall takes" },
            { Kind::crack, "Crack", 0, 100, 60, 1, ParamType::percent, "The sharp front of the hit" },
            { Kind::metal, "Metal", 0, 100, 35, 1, ParamType::percent, "A metallic ring on top" },
            { Kind::body, "Decay", 200, 8000, 2000, 0.4f, ParamType::milliseconds,
              "How long the boom and its rumble ring out (up to 8 s)" },
            { Kind::tone, "Tone", 0, 100, 50, 1, ParamType::percent, "Darker (down) or brighter (up)" },
        };
    }

    // Length defaults to index 2, "1 bar", which is a rise of 4 beats. The demo groove reads this
    // default to start its swells early enough.
    std::vector<ParamSpec> swellParams()
    {
        return {
            { Kind::length, "Length", 0, 4, 2, 1, ParamType::choice,
              "How long the swell rises before it lands. Play the note this much before the hit",
              lengthChoices },
            { Kind::rise, "Rise", 0, 100, 60, 1, ParamType::percent,
              "Even rise (down) or holding back and rushing at the end (up)" },
            { Kind::tone, "Tone", 0, 100, 60, 1, ParamType::percent, "How bright it gets by the end" },
            { Kind::riser, "Riser", 0, 100, 40, 1, ParamType::percent, "A rising tone inside the noise" },
            { Kind::hit, "Hit", 0, 100, 70, 1, ParamType::percent, "The boom it lands on (0 = no hit, just the swell)" },
            { Kind::reverse, "Reverse", 0, 1, 0, 1, ParamType::toggle,
              "Backwards: the boom hits straight away and the swell falls away over Length" },
        };
    }

    std::vector<PadDefinition> buildPadTable()
    {
        using M = SynthModel;
        // After the parameter list come drive, crush, distance, level, pan, space and living.
        // Level is in dB and the others are fractions, so 0.15 here is 15 in a preset. Row order
        // matters: buildKit() maps its chromatic notes to rows 0 and 1 by number, and the
        // parameter list follows this order too.
        const PadDefinition rows[] {
            { "odaiko", "O-daiko", 0xffe0453a, 36, M::membrane,
              membraneParams (35, 120, 58, 35, 45, 1600, 1, 20), 0.15f, 0, 0.3f, -2, 0, 0.4f, 0.2f },
            { "nagado", "Nagado", 0xffff7a45, 38, M::membrane,
              membraneParams (60, 250, 115, 55, 55, 800, 1, 15), 0.15f, 0, 0.2f, -3, -0.15f, 0.3f, 0.25f },
            { "okedo", "Okedo", 0xffffb03a, 40, M::membrane,
              membraneParams (100, 400, 185, 60, 50, 450, 1, 15), 0.1f, 0, 0.2f, -4, 0.2f, 0.3f, 0.25f },
            { "shime", "Shime", 0xffffe066, 41, M::membrane,
              membraneParams (220, 800, 420, 90, 70, 160, 1, 10), 0.1f, 0, 0.15f, -6, -0.25f, 0.2f, 0.3f },
            { "kachi", "Kachi", 0xffc8b48c, 43, M::woodClick,
              kachiParams(), 0, 0, 0.15f, -10, 0.3f, 0.2f, 0.3f },
            { "ensemble", "Ensemble", 0xffd94f8c, 45, M::membrane,
              membraneParams (60, 200, 92, 50, 55, 1100, 5, 35), 0.2f, 0, 0.35f, -3, 0, 0.45f, 0.4f },
            { "impact", "Impact", 0xff8c7bff, 47, M::impact,
              impactParams(), 0.3f, 0, 0, -3, 0, 0.5f, 0.15f },
            { "swell", "Swell", 0xff4fc3f7, 48, M::swell,
              swellParams(), 0, 0, 0.1f, -4, 0, 0.4f, 0 },
        };
        // The row count is part of the array's type, so it can be checked at compile time although
        // the rows are filled at run time.
        static_assert (std::size (rows) == kitPadCount, "the pad table must have kitPadCount rows (kit/PadTable.h)");
        return { std::begin (rows), std::end (rows) };
    }
}

// Only the Tune range and the defaults differ between drums. For the O-daiko, 35, 120, 58 mean 35
// to 120 Hz starting at 58 Hz, and 1600 is a Body of 1600 ms. A change to a row here reaches all
// five membrane pads.
std::vector<ParamSpec> membraneParams (float tuneMin, float tuneMax, float tuneDefault,
                                       float skinDefault, float stickDefault, float bodyDefault,
                                       float playersDefault, float spreadDefault)
{
    return {
        { Kind::tune, "Tune", tuneMin, tuneMax, tuneDefault, 0.5f, ParamType::hertz, "The drum's pitch" },
        { Kind::skin, "Skin", 0, 100, skinDefault, 1, ParamType::percent,
          "Loose and deep (down) through to tight and ringing (up)" },
        { Kind::stick, "Stick", 0, 100, stickDefault, 1, ParamType::percent,
          "Soft felt beater (down) through to a hard wooden stick (up)" },
        { Kind::body, "Body", 150, 5000, bodyDefault, 0.4f, ParamType::milliseconds, "How long the drum rings" },
        { Kind::players, "Players", 1, 6, playersDefault, 1, ParamType::count, playersTip },
        { Kind::spread, "Spread", 0, 80, spreadDefault, 1, ParamType::milliseconds, spreadTip },
        { Kind::roll, "Roll", 0, 4, 0, 1, ParamType::choice, rollTip, rollChoices },
    };
}

const std::vector<PadDefinition>& padTable()
{
    // Must stay unchanged once built: the kit's parameters keep pointers to the specs inside it.
    static const std::vector<PadDefinition> table = buildPadTable();
    return table;
}

int padIndexOf (const juce::String& idOrName)
{
    const auto& table = padTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (idOrName.equalsIgnoreCase (table[i].id) || idOrName.equalsIgnoreCase (table[i].name))
            return (int) i;
    return -1;
}

// Needs the finished pad table and the parameter list built from it, so it must not be called
// while buildPadTable() runs. kind must be a real entry of Kind, as it indexes kindNames directly.
void setPadValue (std::vector<PresetValue>& values, const char* padId, int kind, float value)
{
    const int pad = padIndexOf (padId);
    // padIndexOf() also accepts names and any case, but the ID below is made from padId as given.
    // "O-daiko" finds row 0 yet would give "O-daikoTune", so only the exact id "odaiko" passes.
    if (pad < 0 || juce::String (padTable()[(size_t) pad].id) != padId)
        throw std::logic_error (std::string ("no pad with the id ") + padId);
    values.push_back ({ common::internId (juce::String (padId) + kindNames[(size_t) kind]), value });
    // Catches a kind the pad lacks as well as a bad value: "kachiSkin" matches no parameter. The
    // entry is already in the list when this throws.
    checkPresetValue (values.back());
}

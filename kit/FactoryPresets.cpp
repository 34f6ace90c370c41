/*
 * Builds the built-in presets as flat lists of parameter IDs and values. Each preset is written as
 * rows that give one value to several pads; preset() spreads them into one entry per pad through
 * setPadValue(), then appends the master values. Every entry is checked against the kit's
 * parameters as it is added, so a bad one throws while the list is being built.
 */
#include "kit/PadTable.h"

#include "common/ParameterScheme.h"
#include "kit/KitParameters.h"

#include <initializer_list>

namespace
{
    namespace masterId = common::masterId;

    /** One value of one kind for each listed pad (by its id in the pad table), in the order listed. */
    struct PadRow
    {
        // The list only refers to its elements, so a PadRow is for use within the preset() call
        // and must not be stored.
        std::initializer_list<const char*> pads;
        int kind;
        float value;
    };

    // Unrolls the rows in the order written: { { "odaiko", "nagado" }, Kind::players, 2 } becomes
    // odaikoPlayers = 2 and nagadoPlayers = 2. Nothing merges duplicates, so a pad and kind listed
    // twice would give two entries.
    FactoryPreset preset (const char* name, std::initializer_list<PadRow> padRows,
                          std::initializer_list<PresetValue> masterValues = {})
    {
        // Keeps the name's pointer, so the name must outlive the preset; a string literal does.
        FactoryPreset result { name, {} };
        for (const auto& row : padRows)
            for (const char* pad : row.pads)
                setPadValue (result.values, pad, row.kind, row.value);
        for (const auto& value : masterValues)
        {
            // Master values bypass setPadValue(), which makes this same check for the pad values.
            checkPresetValue (value);
            result.values.push_back (value);
        }
        return result;
    }
}

std::vector<FactoryPreset> makeFactoryPresets()
{
    // A choice is given by its index: Roll 4 is "Build", Length 3 is "2 bars". A preset without
    // rows holds no values. demoGroovePreset() refers to "Roll Builder" by name, so renaming that
    // preset means changing it there too.
    return {
        preset ("Odachron Default", {}),

        preset ("Trailer Taiko",
                { { { "odaiko" }, Kind::drive, 35 }, { { "odaiko" }, Kind::distance, 40 },
                  { { "odaiko" }, Kind::space, 55 }, { { "odaiko", "nagado" }, Kind::players, 2 },
                  { { "ensemble" }, Kind::players, 6 }, { { "ensemble" }, Kind::spread, 45 },
                  { { "ensemble" }, Kind::drive, 40 }, { { "impact" }, Kind::drive, 45 },
                  { { "impact" }, Kind::metal, 50 } },
                { { masterId::reverbSize, 85 }, { masterId::reverbReturn, 70 } }),

        preset ("Crushed War Drums",
                { { { "odaiko", "nagado", "okedo", "ensemble" }, Kind::crush, 35 },
                  { { "odaiko", "nagado", "okedo", "ensemble" }, Kind::drive, 50 },
                  { { "impact" }, Kind::crush, 25 }, { { "impact" }, Kind::drive, 50 },
                  { { "swell" }, Kind::crush, 40 }, { { "kachi" }, Kind::crush, 50 } }),

        preset ("Intimate Taiko",
                { { { "odaiko", "nagado", "okedo", "shime", "kachi" }, Kind::distance, 0 },
                  { { "odaiko", "nagado", "okedo", "shime", "kachi" }, Kind::space, 10 },
                  { { "ensemble" }, Kind::players, 3 } },
                { { masterId::reverbSize, 45 } }),

        preset ("Epic Ensemble",
                { { { "odaiko", "nagado", "okedo" }, Kind::players, 4 },
                  { { "odaiko", "nagado", "okedo" }, Kind::spread, 40 },
                  { { "ensemble" }, Kind::players, 6 },
                  { { "odaiko", "nagado", "okedo", "ensemble" }, Kind::space, 60 },
                  { { "odaiko", "nagado", "okedo", "ensemble" }, Kind::living, 40 } },
                { { masterId::reverbSize, 92 } }),

        preset ("Dark Impacts",
                { { { "impact" }, Kind::metal, 65 }, { { "impact" }, Kind::drop, 36 },
                  { { "impact" }, Kind::dropTime, 600 }, { { "impact" }, Kind::tone, 30 },
                  { { "impact" }, Kind::body, 3500 }, { { "swell" }, Kind::tone, 30 },
                  { { "swell" }, Kind::riser, 60 }, { { "swell" }, Kind::length, 3 },
                  { { "odaiko" }, Kind::tune, 45 }, { { "odaiko" }, Kind::body, 2500 } },
                { { masterId::reverbSize, 90 } }),

        preset ("Gated Hits",
                { { { "odaiko", "nagado", "okedo", "ensemble" }, Kind::space, 60 }, { { "impact" }, Kind::space, 65 } },
                { { masterId::reverbSize, 90 }, { masterId::reverbGate, 350 }, { masterId::reverbReturn, 75 } }),

        preset ("Roll Builder",
                { { { "nagado", "shime" }, Kind::roll, 4 }, { { "kachi" }, Kind::roll, 2 } }),
    };
}

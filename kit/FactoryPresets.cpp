#include "kit/KitDefinition.h"

#include <initializer_list>

namespace
{
    // Rows of the pad table.
    enum Pad : int { odaiko = 0, nagado, okedo, shime, kachi, ensemble, impact, swell };

    void setPads (std::vector<PresetValue>& values, std::initializer_list<int> pads, int kind, float value)
    {
        for (const int pad : pads)
            setPadValue (values, pad, kind, value);
    }

    FactoryPreset trailerTaiko()
    {
        FactoryPreset p { "Trailer Taiko", {} };
        auto& v = p.values;
        setPadValue (v, odaiko, Kind::drive, 35.0f);
        setPadValue (v, odaiko, Kind::distance, 40.0f);
        setPadValue (v, odaiko, Kind::space, 55.0f);
        setPadValue (v, odaiko, Kind::players, 2.0f);
        setPadValue (v, nagado, Kind::players, 2.0f);
        setPadValue (v, ensemble, Kind::players, 6.0f);
        setPadValue (v, ensemble, Kind::spread, 45.0f);
        setPadValue (v, ensemble, Kind::drive, 40.0f);
        setPadValue (v, impact, Kind::drive, 45.0f);
        setPadValue (v, impact, Kind::metal, 50.0f);
        v.push_back ({ "reverbSize", 85.0f });
        v.push_back ({ "reverbReturn", 70.0f });
        return p;
    }

    FactoryPreset crushedWarDrums()
    {
        FactoryPreset p { "Crushed War Drums", {} };
        auto& v = p.values;
        setPads (v, { odaiko, nagado, okedo, ensemble }, Kind::crush, 35.0f);
        setPads (v, { odaiko, nagado, okedo, ensemble }, Kind::drive, 50.0f);
        setPadValue (v, impact, Kind::crush, 25.0f);
        setPadValue (v, impact, Kind::drive, 50.0f);
        setPadValue (v, swell, Kind::crush, 40.0f);
        setPadValue (v, kachi, Kind::crush, 50.0f);
        return p;
    }

    FactoryPreset intimateTaiko()
    {
        FactoryPreset p { "Intimate Taiko", {} };
        auto& v = p.values;
        setPads (v, { odaiko, nagado, okedo, shime, kachi }, Kind::distance, 0.0f);
        setPads (v, { odaiko, nagado, okedo, shime, kachi }, Kind::space, 10.0f);
        setPadValue (v, ensemble, Kind::players, 3.0f);
        v.push_back ({ "reverbSize", 45.0f });
        return p;
    }

    FactoryPreset epicEnsemble()
    {
        FactoryPreset p { "Epic Ensemble", {} };
        auto& v = p.values;
        setPads (v, { odaiko, nagado, okedo }, Kind::players, 4.0f);
        setPads (v, { odaiko, nagado, okedo }, Kind::spread, 40.0f);
        setPadValue (v, ensemble, Kind::players, 6.0f);
        setPads (v, { odaiko, nagado, okedo, ensemble }, Kind::space, 60.0f);
        setPads (v, { odaiko, nagado, okedo, ensemble }, Kind::living, 40.0f);
        v.push_back ({ "reverbSize", 92.0f });
        return p;
    }

    FactoryPreset darkImpacts()
    {
        FactoryPreset p { "Dark Impacts", {} };
        auto& v = p.values;
        setPadValue (v, impact, Kind::metal, 65.0f);
        setPadValue (v, impact, Kind::drop, 36.0f);
        setPadValue (v, impact, Kind::dropTime, 600.0f);
        setPadValue (v, impact, Kind::tone, 30.0f);
        setPadValue (v, impact, Kind::body, 3500.0f);
        setPadValue (v, swell, Kind::tone, 30.0f);
        setPadValue (v, swell, Kind::riser, 60.0f);
        setPadValue (v, swell, Kind::length, 3.0f);
        setPadValue (v, odaiko, Kind::tune, 45.0f);
        setPadValue (v, odaiko, Kind::body, 2500.0f);
        v.push_back ({ "reverbSize", 90.0f });
        return p;
    }

    FactoryPreset gatedHits()
    {
        FactoryPreset p { "Gated Hits", {} };
        auto& v = p.values;
        setPads (v, { odaiko, nagado, okedo, ensemble }, Kind::space, 60.0f);
        setPadValue (v, impact, Kind::space, 65.0f);
        v.push_back ({ "reverbSize", 90.0f });
        v.push_back ({ "reverbGate", 350.0f });
        v.push_back ({ "reverbReturn", 75.0f });
        return p;
    }

    FactoryPreset rollBuilder()
    {
        FactoryPreset p { "Roll Builder", {} };
        auto& v = p.values;
        setPadValue (v, nagado, Kind::roll, 4.0f);
        setPadValue (v, shime, Kind::roll, 4.0f);
        setPadValue (v, kachi, Kind::roll, 2.0f);
        return p;
    }
}

std::vector<FactoryPreset> makeFactoryPresets()
{
    return { FactoryPreset { "Odachron Default", {} },
             trailerTaiko(),
             crushedWarDrums(),
             intimateTaiko(),
             epicEnsemble(),
             darkImpacts(),
             gatedHits(),
             rollBuilder() };
}

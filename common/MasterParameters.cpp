/*
 * Adds the shared reverb, velocity and output parameters from the masterParameters table and
 * describes the knobs for them. Both sides use the same IDs, which ties a knob to its parameter.
 */
#include "common/MasterParameters.h"


namespace common
{
    void addMasterParameters (ParameterList& params, float reverbSizeDefault)
    {
        for (const auto& master : masterParameters)
        {
            // As a string_view the ID is compared by its characters; two const char pointers would
            // compare addresses.
            const std::string_view id (master.id);
            if (id == masterId::reverbOwnOut)
                continue; // the layout adds the reverb's own-output switch after these
            // Only the size takes its default from the caller; the others keep the one in the
            // table.
            const bool isSize = id == masterId::reverbSize;
            ofUnit (params, master.id, master.name, master.unit, master.range,
                    isSize ? reverbSizeDefault : master.defaultValue);
        }
    }

    std::vector<std::vector<GroupSpec>> masterGroups()
    {
        auto knob = [] (const char* id, const char* label, const char* tooltip)
        {
            return ControlSpec { ControlSpec::knob, id, label, tooltip, {} };
        };
        // The outer list holds rows, the inner one a row's groups: a group added beside MASTER
        // joins this row.
        return { {
            { "REVERB",
              { knob (masterId::reverbSize, "Size", "Room size of the shared reverb (each pad's Space knob sends to it)"),
                knob (masterId::reverbGate, "Gate",
                      "Cuts the reverb off this long after each hit: the 80s gated sound. Off = natural tail"),
                knob (masterId::reverbReturn, "Return", "Overall reverb level") } },
            { "MASTER",
              { knob (masterId::velocity, "Velocity", "How much note velocity changes the level (0 = every hit full)"),
                knob (masterId::output, "Output", "Overall level") } },
        } };
    }
}

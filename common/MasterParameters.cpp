#include "common/MasterParameters.h"

#include "common/ValueText.h"

namespace common
{
    void addMasterParameters (ParameterList& params, float reverbSizeDefault)
    {
        percent (params, "reverbSize", "Reverb Size", reverbSizeDefault);
        floatParameter (params, "reverbGate", "Reverb Gate", { 0.0f, 600.0f, 1.0f, 1.0f }, 0.0f, "ms",
                        [] (float value, int) { return offOrTimeText (value, false); });
        percent (params, "reverbReturn", "Reverb Return", 60.0f);
        percent (params, "velocity", "Velocity", 70.0f);
        decibels (params, "output", "Output", 0.0f);
    }

    std::vector<std::vector<GroupSpec>> masterGroups()
    {
        auto knob = [] (const char* id, const char* label, const char* tooltip)
        {
            return ControlSpec { ControlSpec::knob, id, label, tooltip, {} };
        };
        return { {
            { "REVERB",
              { knob ("reverbSize", "Size", "Room size of the shared reverb (each pad's Space knob sends to it)"),
                knob ("reverbGate", "Gate",
                      "Cuts the reverb off this long after each hit: the 80s gated sound. Off = natural tail"),
                knob ("reverbReturn", "Return", "Overall reverb level") } },
            { "MASTER",
              { knob ("velocity", "Velocity", "How much note velocity changes the level (0 = every hit full)"),
                knob ("output", "Output", "Overall level") } },
        } };
    }
}

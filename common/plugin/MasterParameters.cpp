#include "common/plugin/MasterParameters.h"

namespace odachron
{

namespace common
{
    void addMasterParameters (ParameterList& params)
    {
        for (const auto& master : masterParameters)
            ofUnit (params, master.id, master.name, master.unit, master.range, master.defaultValue);
    }

    std::vector<std::vector<GroupSpec>> masterGroups()
    {
        // Labels and tooltips come with the parameters (common/ParameterScheme.h); this is the page's layout.
        auto knob = [] (const char* id)
        {
            const auto& master = masterParameter (id);
            return ControlSpec { ControlSpec::knob, id, master.label, master.tooltip, {} };
        };
        return { {
            { "REVERB", { knob (masterId::reverbSize), knob (masterId::reverbGate), knob (masterId::reverbReturn) } },
            { "MASTER", { knob (masterId::velocity), knob (masterId::output) } },
        } };
    }
}

} // namespace odachron

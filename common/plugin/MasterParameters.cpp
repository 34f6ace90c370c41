#include "common/plugin/MasterParameters.h"


namespace common
{
    std::vector<std::vector<GroupSpec>> masterGroups()
    {
        // Labels and tooltips come with the parameters (common/ParameterScheme.h); this is the page's layout.
        auto knob = [] (ParamKind master)
        {
            const auto& row = masterParameters[(size_t) master];
            return ControlSpec { ControlSpec::knob, row.idSuffix, row.label, row.tooltip, {} };
        };
        return { {
            { "REVERB", { knob (Master::reverbSize), knob (Master::reverbGate), knob (Master::reverbReturn) } },
            { "MASTER", { knob (Master::velocity), knob (Master::output) } },
        } };
    }
}

#pragma once

#include "common/ParameterBuilders.h"
#include "kit/KitDefinition.h"

namespace common
{
    /** Appends reverbSize, reverbGate, reverbReturn, velocity and output. */
    void addMasterParameters (ParameterList& params, float reverbSizeDefault);

    /** The master page: one row with the REVERB and MASTER groups. */
    std::vector<std::vector<GroupSpec>> masterGroups();
}

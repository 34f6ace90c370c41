#pragma once

#include "common/ParameterScheme.h"
#include "kit/plugin/KitDefinition.h"

namespace common
{
    /** The master page: one row with the REVERB and MASTER groups. */
    std::vector<std::vector<GroupSpec>> masterGroups();
}

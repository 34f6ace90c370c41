#pragma once

#include "common/plugin/ParameterBuilders.h"
#include "kit/plugin/KitDefinition.h"

namespace odachron
{

namespace common
{
    /** Appends every master parameter, in the table's order (common/ParameterScheme.h). */
    void addMasterParameters (ParameterList& params);

    /** The master page: one row with the REVERB and MASTER groups. */
    std::vector<std::vector<GroupSpec>> masterGroups();
}

} // namespace odachron

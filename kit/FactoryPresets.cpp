#include "kit/KitDefinition.h"

std::vector<FactoryPreset> makeFactoryPresets()
{
    return {};
}

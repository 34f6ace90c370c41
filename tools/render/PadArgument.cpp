#include "PadArgument.h"

std::optional<int> findPad (const KitDefinition& kit, const juce::String& text)
{
    const int count = (int) kit.pads.size();
    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const int index = text.getIntValue();
        if (text.length() <= 3 && index < count)
            return index;
        return std::nullopt;
    }
    const auto& table = padTable();
    for (int i = 0; i < count; ++i)
        if (kit.pads[(size_t) i].name.equalsIgnoreCase (text)
            || ((size_t) i < table.size() && text.equalsIgnoreCase (table[(size_t) i].id)))
            return i;
    return std::nullopt;
}

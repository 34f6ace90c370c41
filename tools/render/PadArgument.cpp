/*
 * Resolves a command-line text to a pad index. Digits alone are taken as an index and never fall
 * through to the name lookup.
 */
#include "PadArgument.h"

#include "kit/PadTable.h"

namespace odachron
{

std::optional<int> findPad (const KitDefinition& kit, const juce::String& text)
{
    const int count = (int) kit.pads.size();
    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const int index = text.getIntValue();
        // Four digits or more are refused whatever their value, "0005" too.
        if (text.length() <= 3 && index < count)
            return index;
        return std::nullopt;
    }
    const int index = padIndexOf (text);
    return index >= 0 && index < count ? std::optional<int> (index) : std::nullopt;
}

} // namespace odachron

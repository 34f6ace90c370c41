#include "PadArgument.h"

#include "kit/PadTable.h"

std::optional<int> findPad (const juce::String& text)
{
    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const int index = text.getIntValue();
        if (text.length() <= 3 && index < (int) padTable().size())
            return index;
        return std::nullopt;
    }
    const int index = padIndexOf (text);
    return index >= 0 ? std::optional<int> (index) : std::nullopt;
}

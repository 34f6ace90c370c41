/*
 * Filters a parameter state tree before its values are used: stored text has to parse completely
 * as one finite number, while numeric values are tested directly.
 */
#include "common/FiniteParamValues.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
    bool isFiniteNumberText (const juce::String& text)
    {
        auto utf8 = text.trim().toStdString();
        // from_chars takes no leading plus sign, so "+3" would otherwise count as no number.
        if (! utf8.empty() && utf8.front() == '+')
            utf8.erase (0, 1);

        double value = 0.0;
        const auto* end = utf8.data() + utf8.size();
        // from_chars accepts "nan" and "inf", hence the isfinite test; comparing stop with end
        // rejects trailing text such as "12x".
        const auto [stop, error] = std::from_chars (utf8.data(), end, value);
        return error == std::errc() && stop == end && std::isfinite (value);
    }

    bool isFiniteNumber (const juce::var& value)
    {
        if (value.isString())
            return isFiniteNumberText (value.toString());
        if (value.isInt() || value.isInt64() || value.isBool())
            return true;
        if (value.isDouble())
            return std::isfinite ((double) value);
        return false;
    }
}

namespace common
{
    void dropNonFiniteParamValues (juce::ValueTree& state)
    {
        static const juce::Identifier paramType ("PARAM"), valueProperty ("value");

        // Looks at direct children only; child shares its data with state, so the removal reaches
        // the caller's tree, without undo.
        for (auto child : state)
            if (child.hasType (paramType) && child.hasProperty (valueProperty)
                && ! isFiniteNumber (child.getProperty (valueProperty)))
                child.removeProperty (valueProperty, nullptr);
    }
}

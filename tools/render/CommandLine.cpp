#include "CommandLine.h"

#include <cmath>
#include <cstdlib>

bool CommandLine::parse (const juce::StringArray& args, const std::vector<Option>& options, juce::String& error)
{
    given.clear();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto* option = [&]() -> const Option* {
            for (const auto& o : options)
                if (o.name == arg)
                    return &o;
            return nullptr;
        }();

        if (option == nullptr)
        {
            error = "unknown argument '" + arg + "'";
            return false;
        }
        if (! option->takesValue)
        {
            given.emplace_back (arg, juce::String());
            continue;
        }
        if (i + 1 >= args.size())
        {
            error = arg + " needs a value";
            return false;
        }
        given.emplace_back (arg, args[++i]);
    }
    return true;
}

bool CommandLine::has (const juce::String& name) const
{
    for (const auto& [n, v] : given)
        if (n == name)
            return true;
    return false;
}

std::optional<juce::String> CommandLine::value (const juce::String& name) const
{
    std::optional<juce::String> result;
    for (const auto& [n, v] : given)
        if (n == name)
            result = v;
    return result;
}

juce::StringArray CommandLine::values (const juce::String& name) const
{
    juce::StringArray result;
    for (const auto& [n, v] : given)
        if (n == name)
            result.add (v);
    return result;
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod (trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || ! std::isfinite (number))
        return std::nullopt;
    return number;
}

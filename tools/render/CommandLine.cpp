#include "CommandLine.h"

#include <iostream>

juce::String CommandLine::parse (const juce::StringArray& args, const std::vector<OptionSpec>& specs)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (! arg.startsWith ("-") || arg == "-")
        {
            positional.add (arg);
            continue;
        }

        const OptionSpec* spec = nullptr;
        for (const auto& s : specs)
            if (arg == s.name || (s.alias != nullptr && arg == s.alias))
                spec = &s;
        if (spec == nullptr)
            return "unknown option '" + arg + "'";

        if (! spec->takesValue)
            values[spec->name] = "1";
        else if (i + 1 < args.size())
            values[spec->name] = args[++i];
        else
            return "option " + juce::String (spec->name) + " needs a value";
    }
    return {};
}

juce::String CommandLine::value (const char* name, const juce::String& fallback) const
{
    const auto found = values.find (name);
    return found != values.end() ? found->second : fallback;
}

std::optional<double> CommandLine::number (const char* name, double fallback, double min, double max,
                                           juce::String& error) const
{
    if (! has (name))
        return fallback;
    const auto text = value (name).trim();
    const bool numeric = text.isNotEmpty() && text.containsOnly ("0123456789.+-eE");
    const double v = text.getDoubleValue();
    if (! numeric || ! (v >= min && v <= max))
    {
        error = juce::String (name) + " must be a number from " + juce::String (min) + " to "
              + juce::String (max) + ", not '" + text + "'";
        return std::nullopt;
    }
    return v;
}

juce::String usageText (const juce::String& synopsis, const std::vector<OptionSpec>& specs)
{
    juce::String text = "Usage: odachron-render " + synopsis + "\n\nOptions:\n";
    for (const auto& s : specs)
    {
        juce::String flag = s.alias != nullptr ? juce::String (s.alias) + ", " + s.name : juce::String (s.name);
        text << "  " << flag.paddedRight (' ', 22) << s.help << "\n";
    }
    return text;
}

std::optional<int> parseCommand (CommandLine& line, const juce::StringArray& args,
                                 const std::vector<OptionSpec>& specs, const juce::String& command,
                                 const juce::String& synopsis)
{
    if (auto error = line.parse (args, specs); error.isNotEmpty())
        return fail (error + " (try: odachron-render " + command + " --help)", 2);
    if (line.has ("--help"))
    {
        std::cout << usageText (synopsis, specs);
        return 0;
    }
    return std::nullopt;
}

int fail (const juce::String& message, int exitCode)
{
    std::cerr << "odachron-render: " << message << std::endl;
    return exitCode;
}

/*
 * Turns command line arguments into a list of name and value pairs and answers questions about
 * them, with shared help and error output. parseCommand is the usual way in: it handles --help,
 * then lets parse fill the list, and returns an exit code only when the command should stop. After
 * that has, value, values and number search the list, in which repeated options keep their order.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace odachron
{

bool CommandLine::parse (const juce::StringArray& args, const std::vector<Option>& options, juce::String& error,
                         juce::StringArray* positional)
{
    // Options of an earlier parse are dropped; the positional list belongs to the caller and is
    // only added to.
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

        // Known options were matched first, so only other words without a leading dash land here,
        // and only if the caller takes positional arguments.
        if (option == nullptr && positional != nullptr && ! arg.startsWith ("-"))
        {
            positional->add (arg);
            continue;
        }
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
        // The next argument is taken as it stands, even with a leading dash, so a value such as -6
        // can be given.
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

// The last occurrence wins when an option is repeated; values returns them all.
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

// An option not given yields the fallback, without a range check. An empty result therefore means
// that it was given but is not a number or lies out of range.
std::optional<double> CommandLine::number (const juce::String& name, double fallback, double min, double max,
                                           bool minExclusive) const
{
    const auto text = value (name);
    if (! text)
        return fallback;
    const auto parsed = parseNumber (*text);
    // With min 0 and minExclusive, 0 is refused and 0.1 accepted; max itself is accepted either
    // way.
    if (! parsed || (minExclusive ? *parsed <= min : *parsed < min) || *parsed > max)
        return std::nullopt;
    return parsed;
}

double numberOption (const CommandLine& line, const char* name, double fallback, double min, double max,
                     juce::String& error, bool minExclusive)
{
    const auto number = line.number (name, fallback, min, max, minExclusive);
    if (number)
        return *number;
    // Keeps the first message, so a caller can read several options in a row and test error once
    // at the end. The option's value exists here, because number comes back empty only for an
    // option that was given.
    if (error.isEmpty())
        error = juce::String (name) + " must be a number " + (minExclusive ? "above " : "from ") + juce::String (min)
              + (minExclusive ? " and at most " : " to ") + juce::String (max) + ", not '" + *line.value (name) + "'";
    return fallback;
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod (trimmed.c_str(), &end);
    // The whole text has to be used up, so 12 passes and 12dB does not; infinities and NaN are
    // refused as well.
    if (end != trimmed.c_str() + trimmed.size() || ! std::isfinite (number))
        return std::nullopt;
    return number;
}

bool asksForHelp (const juce::StringArray& args)
{
    return args.contains ("--help") || args.contains ("-h");
}

juce::String usageText (const juce::String& synopsis, const std::vector<CommandLine::Option>& options)
{
    juce::String text = "Usage: odachron-render " + synopsis + "\n\nOptions:\n";
    for (const auto& o : options)
        text << "  " << (o.name + (o.takesValue ? " <value>" : "")).paddedRight (' ', 24) << o.help << "\n";
    return text << "  " << juce::String ("--help").paddedRight (' ', 24) << "this text\n";
}

std::optional<int> parseCommand (CommandLine& line, juce::StringArray* positional, const juce::StringArray& args,
                                 const std::vector<CommandLine::Option>& options, const juce::String& command,
                                 const juce::String& synopsis, bool errorsNameCommand)
{
    // Looked for before parsing, so help is shown even when other arguments are wrong.
    if (asksForHelp (args))
    {
        std::cout << usageText (synopsis, options);
        return 0;
    }
    juce::String error;
    if (! line.parse (args, options, error, positional))
        return reportError (error + " (try: odachron-render " + command + " --help)", 2,
                            errorsNameCommand ? command : juce::String());
    return std::nullopt;
}

// Hands the exit code back, so that a caller can report and return in one statement.
int reportError (const juce::String& message, int exitCode, const juce::String& command)
{
    std::cerr << "odachron-render" << (command.isEmpty() ? juce::String() : " " + command) << ": " << message
              << std::endl;
    return exitCode;
}

} // namespace odachron

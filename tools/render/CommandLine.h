#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

/** An option a subcommand accepts: "--name", an optional short alias ("-o") and whether a value follows. */
struct OptionSpec
{
    const char* name;
    const char* alias;
    bool takesValue;
    const char* help;
};

/** A subcommand's arguments split into options and positional arguments. */
class CommandLine
{
public:
    /** Returns an error message naming the first unknown option or missing value, empty on success. */
    juce::String parse (const juce::StringArray& args, const std::vector<OptionSpec>& specs);

    bool has (const char* name) const { return values.count (name) > 0; }
    juce::String value (const char* name, const juce::String& fallback = {}) const;

    /** The option's value as a number in [min, max]; nullopt with an error when it is not one. */
    std::optional<double> number (const char* name, double fallback, double min, double max, juce::String& error) const;

    juce::StringArray positional;

private:
    std::map<juce::String, juce::String> values;
};

/** "Usage: ..." followed by one line per option. */
juce::String usageText (const juce::String& synopsis, const std::vector<OptionSpec>& specs);

/** Parses a subcommand's arguments and handles --help. Returns the exit code when the command
    is already done (help shown or a usage error), nullopt when it should run. */
std::optional<int> parseCommand (CommandLine& line, const juce::StringArray& args,
                                 const std::vector<OptionSpec>& specs, const juce::String& command,
                                 const juce::String& synopsis);

/** Prints "odachron-render: message" to stderr and returns the exit code. */
int fail (const juce::String& message, int exitCode = 1);

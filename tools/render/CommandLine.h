#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace odachron
{

/** A subcommand's options: "--name value" pairs, repeatable ones and plain switches. Anything
    the command did not declare is an error. */
class CommandLine
{
public:
    struct Option
    {
        juce::String name;      // "--pad", "-o"
        bool takesValue = true;
        juce::String help {};   // one line for the usage text
    };

    /** Splits args by the declared options; on failure returns false with a one-line error.
        With positional given, arguments that are not options are collected there instead of
        being errors. */
    bool parse (const juce::StringArray& args, const std::vector<Option>& options, juce::String& error,
                juce::StringArray* positional = nullptr);

    bool has (const juce::String& name) const;
    std::optional<juce::String> value (const juce::String& name) const; // the last one given
    juce::StringArray values (const juce::String& name) const;           // every one, in order

    /** The option's value as a number from min to max (min itself excluded when minExclusive);
        fallback when the option is absent, nullopt when its value is not such a number. */
    std::optional<double> number (const juce::String& name, double fallback, double min, double max,
                                  bool minExclusive = false) const;

private:
    std::vector<std::pair<juce::String, juce::String>> given;
};

/** The option's value as a number from min to max (min itself excluded when minExclusive),
    fallback when it is absent. When the value is not such a number, error, if still empty,
    receives "<name> must be a number from <min> to <max>, not '<value>'" and fallback is
    returned, so a command can check all its numbers and report the first bad one. */
double numberOption (const CommandLine& line, const char* name, double fallback, double min, double max,
                     juce::String& error, bool minExclusive = false);

/** Parses the whole of text as a finite number. */
std::optional<double> parseNumber (const juce::String& text);

/** True when the arguments ask for the command's help (--help or -h). */
bool asksForHelp (const juce::StringArray& args);

/** "Usage: odachron-render <synopsis>", then one line per option with its help. */
juce::String usageText (const juce::String& synopsis, const std::vector<CommandLine::Option>& options);

/** Parses a subcommand's arguments and answers --help. Returns the exit code when the command
    is already done (help shown, or a usage error reported), nullopt when it should run. With
    errorsNameCommand, a usage error is reported as reportError does with the command named. */
std::optional<int> parseCommand (CommandLine& line, juce::StringArray* positional, const juce::StringArray& args,
                                 const std::vector<CommandLine::Option>& options, const juce::String& command,
                                 const juce::String& synopsis, bool errorsNameCommand = false);

/** Prints "odachron-render: message", or "odachron-render <command>: message" when a command is
    named, as one line on stderr and returns exitCode. */
int reportError (const juce::String& message, int exitCode = 1, const juce::String& command = {});

} // namespace odachron

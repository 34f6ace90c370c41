#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A subcommand's options: "--name value" pairs, repeatable ones and plain switches. Anything
    the command did not declare is an error. */
class CommandLine
{
public:
    struct Option
    {
        juce::String name;      // "--pad", "-o"
        bool takesValue = true;
    };

    /** Splits args by the declared options; on failure returns false with a one-line error. */
    bool parse (const juce::StringArray& args, const std::vector<Option>& options, juce::String& error);

    bool has (const juce::String& name) const;
    std::optional<juce::String> value (const juce::String& name) const; // the last one given
    juce::StringArray values (const juce::String& name) const;           // every one, in order

private:
    std::vector<std::pair<juce::String, juce::String>> given;
};

/** Parses the whole of text as a finite number. */
std::optional<double> parseNumber (const juce::String& text);

/*
 * Entry point of the odachron-render program. It sets up JUCE and the removal of temporary files
 * on interrupt, converts the arguments, and passes them without the subcommand name to the
 * matching function in the commands table. That function's return value becomes the exit status.
 * Exceptions that escape a command are turned into one line on stderr and status 1.
 */
#include "Commands.h"

#include "common/files/PendingTemporaryFiles.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    struct Command
    {
        const char* name;
        const char* summary;
        CommandFunction run;
    };

    // Read by both printUsage and main, so a new entry is listed and can be run without further
    // changes. The order here is the order in the usage text.
    const Command commands[] {
        { "hit", "render one hit of one pad to a WAV file", runHitCommand },
        { "midi", "render a MIDI file to a WAV file", runMidiCommand },
        { "demo", "render the built-in demo groove", runDemoCommand },
        { "presets", "list the presets", runPresetsCommand },
        { "pads", "list the pads and their default notes", runPadsCommand },
        { "params", "list the parameters", runParamsCommand },
        { "snapshot", "draw the editor into a PNG file", runSnapshotCommand },
    };

    void printUsage (std::ostream& out)
    {
        out << "Usage: odachron-render <command> [options]\n\nCommands:\n";
        for (const auto& c : commands)
            out << "  " << juce::String (c.name).paddedRight (' ', 10) << c.summary << "\n";
        out << "\nRun 'odachron-render <command> --help' for a command's options,\n"
               "'odachron-render --version' for the version.\n"
               "\nExit status: 0 done; 1 the work failed (a file could not be read, rendered or\n"
               "written); 2 the command line is wrong (an unknown or missing option, a value it\n"
               "does not take).\n";
    }

    /** GNU's form, "program (package) version", which help2man and packaging scripts read. */
    void printVersion()
    {
        std::cout << "odachron-render (" << JucePlugin_Name << ") " << JucePlugin_VersionString << "\n";
    }
}

int main (int argc, char** argv)
{
    // Keeps JUCE initialised until main returns, so it must be declared before anything that uses
    // JUCE's message system.
    juce::ScopedJuceInitialiser_GUI juce;
    // Called before a command can start writing a file.
    pendingTemporaryFiles::removeOnInterrupt();

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        // Help that was asked for goes to stdout with status 0. A call without arguments is a
        // usage error, so the same text goes to stderr with status 2.
        printUsage (args.isEmpty() ? std::cerr : std::cout);
        return args.isEmpty() ? 2 : 0;
    }

    if (args[0] == "--version" || args[0] == "-V")
    {
        printVersion();
        return 0;
    }

    for (const auto& c : commands)
    {
        if (args[0] == c.name)
        {
            // Commands expect only their own arguments: "hit --pad 0" arrives as "--pad 0".
            args.remove (0);
            // Any write in progress removes its temporary file as the stack unwinds.
            try
            {
                return c.run (args);
            }
            catch (const std::bad_alloc&)
            {
                std::cerr << "odachron-render: out of memory; nothing written" << std::endl;
                return 1;
            }
            catch (const std::exception& e)
            {
                std::cerr << "odachron-render: " << e.what() << "; nothing written" << std::endl;
                return 1;
            }
        }
    }

    std::cerr << "odachron-render: unknown command '" << args[0] << "' (try --help)\n";
    return 2;
}

/*
 * Handles the demo subcommand: it turns the built-in groove into a WAV render, a MIDI file or
 * both. With a render, the MIDI bytes travel inside the RenderTask so that renderTasks puts all
 * the files in place together; without one, writeMidiFile writes the MIDI file directly. Messages
 * are printed only after the work has succeeded.
 */
#include "Commands.h"
#include "NoteChoice.h"
#include "RenderJob.h"

#include "kit/plugin/DemoGroove.h"

#include <iostream>

int runDemoCommand (const juce::StringArray& args)
{
    auto options = renderOptions();
    options.push_back ({ "--midi-out", true, "also write the groove as a MIDI file" });
    CommandLine line;
    if (const auto done = parseCommand (line, nullptr, args, options, "demo",
                                        "demo -o <out.wav> [--midi-out <file.mid>] [options]\n\n"
                                        "Renders the built-in demo groove with preset '" + demoGroovePreset()
                                            + "' (unless --preset is given)\nand the kit's default notes. The same sound from its MIDI file:\n"
                                              "odachron-render midi demo.mid -o demo.wav --preset '" + demoGroovePreset() + "'\n"
                                            + renderLimitText()))
        return *done;

    const auto groove = demoGrooveMidiFile();
    const auto midiOut = line.value ("--midi-out");
    const auto midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (midiOut.value_or (juce::String()));
    // Only --midi-out without -o skips the render. With neither option this branch is still taken,
    // which leaves the absent -o to readOutputOption.
    if (line.has ("-o") || ! midiOut)
    {
        RenderJob job;
        RenderTask task;
        if (auto error = readRenderJob (line, demoGroovePreset(), job); error.isNotEmpty())
            return reportError (error, 2);
        if (auto error = readOutputOption (line, task.output); error.isNotEmpty())
            return reportError (error, 2);
        task.name = "demo";
        // Captures groove by reference, which holds because groove lives until the function
        // returns, after renderTasks is done.
        task.load = [&groove] (MidiFileEvents& performance) { performance = eventsFromMidiFile (groove); return juce::String(); };
        task.stemsFolder = job.stemsFolder;
        // Written with the WAV files and put in place with them, or not at all.
        if (midiOut)
        {
            // The stream writes into task.midiData and trims the block to its final size when
            // destroyed, so this scope must close before the task is copied for renderTasks.
            juce::MemoryOutputStream data (task.midiData, false);
            if (! groove.writeTo (data, 1))
                return reportError ("cannot write " + midiFile.getFullPathName());
            task.midiOut = midiFile;
        }
        if (const int result = renderTasks ({ task }, job, 1); result != 0)
            return result;
        if (! job.quiet)
            std::cout << "the demo groove, with preset '" << job.preset << "' and " << noteChoiceText (job.notes) << std::endl;
    }
    else if (auto error = writeMidiFile (midiFile, groove); error.isNotEmpty())
        return reportError (error);

    // Reached by both branches, so the MIDI file is reported whether or not audio was rendered.
    if (midiOut && ! line.has ("--quiet"))
        std::cout << midiFile.getFullPathName() << ": the demo groove as a MIDI file" << std::endl;
    return 0;
}

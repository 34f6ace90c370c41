/*
 * Renders one or several MIDI files to WAV through the shared render code. The options are read
 * into one RenderJob that all the files share, and each file becomes a RenderTask with its own
 * input, output and stems folder. renderTasks then runs the list and supplies the exit status.
 * Arguments are checked before the output folder is created, so a usage error found here leaves no
 * new folder behind.
 */
#include "Commands.h"
#include "RenderJob.h"

#include <cmath>

namespace odachron
{

int runMidiCommand (const juce::StringArray& args)
{
    auto options = renderOptions();
    options.push_back ({ "--jobs", true, "with several MIDI files, how many render at once (the number of cores)" });
    CommandLine line;
    juce::StringArray files;
    if (const auto done = parseCommand (line, &files, args, options, "midi",
                                        "midi <file.mid> -o <out.wav> [options]\n"
                                        "   or: odachron-render midi <file.mid>... -o <folder> [options]\n\n"
                                        "Renders a MIDI file (type 0 or 1) through the instrument. Several files (or\n"
                                        "-o naming a folder) render into the folder as <name>.wav, with --stems into\n"
                                        "<stems folder>/<name>/, each exactly as it renders alone.\n"
                                            + renderLimitText()))
        return *done;
    if (files.isEmpty())
        return reportError ("no MIDI file given", 2);

    RenderJob job;
    juce::File output;
    if (auto error = readRenderJob (line, {}, job); error.isNotEmpty())
        return reportError (error, 2);
    if (auto error = readOutputOption (line, output); error.isNotEmpty())
        return reportError (error, 2);
    const auto jobs = line.number ("--jobs", availableCores(), 1, 1024);
    // number checks the range but accepts fractions: 2.5 passes it and is refused by the floor
    // comparison.
    if (! jobs || *jobs != std::floor (*jobs))
        return reportError ("--jobs must be a whole number from 1 to 1024, not '" + *line.value ("--jobs") + "'", 2);

    // A single file also counts as a batch when -o is an existing folder. If that folder does not
    // exist, -o is taken as the name of the WAV file.
    const bool batch = files.size() > 1 || output.isDirectory();
    // Only several inputs can get here, because a single one counts as a batch only when output is
    // a folder.
    if (batch && output.exists() && ! output.isDirectory())
        return reportError ("with several MIDI files, -o names a folder: " + output.getFullPathName() + " is a file", 2);
    if (batch && ! output.isDirectory() && output.createDirectory().failed())
        return reportError ("cannot create the folder " + output.getFullPathName());

    std::vector<RenderTask> tasks;
    for (const auto& name : files)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        RenderTask task;
        task.name = name;
        task.input = file;
        // Captures file by value, since the task is loaded after this loop iteration has ended.
        task.load = [file] (MidiFileEvents& performance) { return readMidiFile (file, performance); };
        const auto title = file.getFileNameWithoutExtension();
        // In a batch, songs/a.mid with -o out gives out/a.wav, and its stems go into a subfolder
        // named a. A single render uses both paths as given.
        task.output = batch ? output.getChildFile (title + ".wav") : output;
        if (job.stemsFolder)
            task.stemsFolder = batch ? job.stemsFolder->getChildFile (title) : *job.stemsFolder;
        tasks.push_back (std::move (task));
    }
    return renderTasks (tasks, job, (int) *jobs);
}

} // namespace odachron

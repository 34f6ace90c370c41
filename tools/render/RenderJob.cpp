/*
 * Renders MIDI performances through a KitProcessor into WAV files, a single one on the calling
 * thread and a batch normally on worker threads. renderTasks builds one processor first, so that a
 * bad preset or note choice ends the command early, and planTasks uses it to measure each
 * performance, check the targets and make the stems folders. renderTask then renders one
 * performance into pending files and commits them together. In a batch, workers share the plans,
 * the progress fractions and a queue of outcomes with the calling thread, which does the printing.
 */
#include "RenderJob.h"

#include "NoteChoice.h"
#include "OutputChecks.h"
#include "ProgressBar.h"
#include "TrimmedWavFiles.h"

#include "plugin/PresetSelection.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace odachron
{

namespace
{
    juce::File fileFromArgument (const juce::String& path)
    {
        // getChildFile takes an absolute path as it stands, so relative and absolute arguments
        // both work.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    juce::String summaryLine (const juce::File& file, juce::int64 frames, double sampleRate, float peak)
    {
        // The floor makes a silent file print -120.0 dBFS instead of minus infinity; a peak of 0.5
        // prints -6.0.
        const auto dB = juce::Decibels::gainToDecibels (peak, -120.0f);
        return file.getFullPathName() + ": " + juce::String ((double) frames / sampleRate, 2) + " s, peak "
               + juce::String (peak, 3) + " (" + juce::String (dB, 1) + " dBFS)";
    }

    /** What became of one task: an error, or the lines its summary prints. */
    struct Outcome
    {
        juce::String error;
        juce::StringArray summary;
    };

    /** Constructing, loading a preset into and destroying a processor touch the user's preset
        folders and JUCE's shared timer: a batch does them one at a time. */
    std::mutex processorSetup;

    // What planning found out about one task. A task whose error is set is not rendered, and
    // stemsFolderMade marks a folder that may be removed again if the task fails.
    struct Plan
    {
        juce::int64 frames = 0;
        std::optional<MidiFileEvents> performance; // kept for a render on the calling thread
        juce::String error;
        bool stemsFolderMade = false;
    };

    // Lists one file per stem, each starting at that stem's first channel. planTasks builds the
    // same paths from outputName, and its checks cover these files only as long as both give the
    // same names.
    std::vector<TrimmedWavFiles::Output> stemOutputs (const std::vector<StemChannels>& stems, const juce::File& folder)
    {
        std::vector<TrimmedWavFiles::Output> outputs;
        for (const auto& stem : stems)
            outputs.push_back ({ folder.getChildFile (stem.name + ".wav"), stem.firstChannel });
        return outputs;
    }

    /** Renders the task's mix and stems into pending files, block by block, and puts every
        file of the task in place at once when all are complete. */
    Outcome renderTask (const RenderTask& task, const MidiFileEvents& performance, KitProcessor& processor,
                        const RenderJob& job, const RenderProgress& progress)
    {
        const double sampleRate = job.settings.sampleRate;
        // With stems there are two passes over the performance, so each gets half of the bar:
        // halfway through the second pass reports 0.5 + 0.5 * 0.5 = 0.75.
        const double mixShare = task.stemsFolder ? 0.5 : 1.0;
        OfflineHost host (processor, job.settings);
        // planTasks has tested the length too, but in a batch with another processor and an
        // earlier load of the performance.
        if (auto error = host.checkRenderLength (performance); error.isNotEmpty())
            return { error, {} };

        TrimmedWavFiles mix ({ { task.output, 0 } }, sampleRate, job.format, true);
        // Each step runs only if the one before it succeeded, and a failure of any of them leaves
        // through the same return, before a file has been put in place.
        if (! mix.create()
            || ! host.renderBlocks (performance, OfflineHost::Outputs::mainOnly,
                                    [&mix] (const juce::AudioBuffer<float>& block, juce::int64) { return mix.add (block); },
                                    [&] (double f) { if (progress) progress (f * mixShare); })
            || ! mix.finish())
            return { mix.getError(), {} };

        // The mix is rendered on Main alone; the stems come from a second pass with every own output on.
        std::optional<TrimmedWavFiles> stems;
        if (task.stemsFolder)
        {
            // The routing is changed on the processor that the mix pass used, so this has to stay
            // after that pass.
            stems.emplace (stemOutputs (routeEveryOutputToItsBus (processor), *task.stemsFolder), sampleRate, job.format);
            if (! stems->create()
                || ! host.renderBlocks (performance, OfflineHost::Outputs::everyBus,
                                        [&stems] (const juce::AudioBuffer<float>& block, juce::int64) { return stems->add (block); },
                                        [&] (double f) { if (progress) progress (mixShare + f * (1.0 - mixShare)); })
                || ! stems->finish())
                return { stems->getError(), {} };
        }

        // The MIDI copy is completed as a pending file as well, so that it appears together with
        // the audio or not at all.
        std::optional<PendingFile> midi;
        if (task.midiOut)
        {
            midi.emplace (*task.midiOut);
            if (! midi->create() || ! midi->write (task.midiData.getData(), task.midiData.getSize()) || ! midi->finish())
                return { midi->getError(), {} };
        }

        // These pointers are borrowed from stems, mix and midi, which must stay alive until
        // commitAll has returned.
        std::vector<PendingFile*> files;
        if (stems)
            files = stems->pendingFiles();
        files.push_back (mix.pendingFiles().front());
        if (midi)
            files.push_back (&*midi);
        juce::String error;
        if (! commitAll (files, error))
            return { error, {} };

        // Filled in only after the commit, so the summary speaks of files that are in place.
        Outcome outcome;
        outcome.summary.add (summaryLine (task.output, mix.length(), sampleRate, mix.peak()));
        if (task.stemsFolder)
            outcome.summary.add (juce::String ((int) stems->pendingFiles().size()) + " stems in "
                                 + task.stemsFolder->getFullPathName());
        return outcome;
    }

    /** renderTask with every failure, running out of memory too, as an outcome. */
    template <typename Work>
    Outcome guarded (Work&& work)
    {
        // An exception that left a worker's thread function would end the whole program. bad_alloc
        // is caught first because it is itself a std::exception.
        try
        {
            return work();
        }
        catch (const std::bad_alloc&)
        {
            return { "out of memory; nothing written", {} };
        }
        catch (const std::exception& e)
        {
            return { juce::String ("failed: ") + e.what() + "; nothing written", {} };
        }
    }

    // Returns a processor even when something went wrong, so callers must look at error before
    // using it. error has to be empty on entry: the note choice is applied only while it still is.
    // Once workers run, call this with processorSetup held.
    std::unique_ptr<KitProcessor> makeProcessor (const RenderJob& job, juce::String& error)
    {
        auto processor = std::make_unique<KitProcessor>();
        // An empty preset and "Init" both leave the processor as it was constructed.
        if (job.preset.isNotEmpty() && job.preset != "Init")
            if (auto problem = selectPreset (*processor, job.preset); problem.isNotEmpty())
                error = problem + " (list them with: odachron-render presets)";
        if (error.isEmpty())
            error = applyNoteChoice (*processor, job.notes);
        return processor;
    }

    /** Loads every task's performance, finds the files it writes and checks them all. Returns
        a refusal of the whole command; a task that cannot be read gets its own error. */
    juce::String planTasks (const std::vector<RenderTask>& tasks, const RenderJob& job, const KitProcessor& processor,
                            std::vector<Plan>& plans)
    {
        std::vector<RenderFile> inputs, outputs;
        // The preset can be a name or a path; only one that leads to an existing file counts as an
        // input that outputs must not overwrite.
        if (job.preset.isNotEmpty() && fileFromArgument (job.preset).existsAsFile())
            inputs.push_back ({ fileFromArgument (job.preset), "the preset file" });
        if (const auto notes = noteChoiceFile (processor, job.notes))
            inputs.push_back ({ *notes, "the notes file" });

        // Sized once, so that plans[t] belongs to tasks[t] from here on, even for a task that
        // fails.
        plans.resize (tasks.size());
        for (size_t t = 0; t < tasks.size(); ++t)
        {
            const auto& task = tasks[t];
            auto& plan = plans[t];
            const auto of = [&] (const juce::String& what) { return tasks.size() > 1 ? what + " of " + task.name : what; };
            // Listed before loading, so that a MIDI file that cannot be read is still protected
            // from another task's output.
            if (task.input)
                inputs.push_back ({ *task.input, of ("the MIDI file") });

            MidiFileEvents performance;
            plan.error = task.load (performance);
            if (plan.error.isEmpty())
                plan.error = renderLengthProblem (performance, job.settings, processor.getTailLengthSeconds());
            // A failed task adds no outputs, so its targets are not checked and can cause no
            // refusal of the others.
            if (plan.error.isNotEmpty())
                continue;
            plan.frames = renderedFrames (performance, job.settings, processor.getTailLengthSeconds());
            // The last use of performance here, so it can be moved. A batch drops it and each
            // worker loads its task again, which keeps the events of waiting tasks out of memory.
            if (tasks.size() == 1)
                plan.performance = std::move (performance);

            // The full length with the tail, in two channels. The mix and every stem are each
            // counted at this size.
            const auto bytes = WavFileWriter::fileBytes (plan.frames, 2, job.format);
            outputs.push_back ({ task.output, of ("the mix"), bytes });
            if (task.stemsFolder)
            {
                const auto& folder = *task.stemsFolder;
                if (folder.exists() && ! folder.isDirectory())
                    return "cannot create the stems folder " + folder.getFullPathName();
                // One stem for each output bus except Main, hence the minus one.
                for (int output = 0; output < processor.getBusCount (false) - 1; ++output)
                {
                    const auto name = processor.outputName (output);
                    outputs.push_back ({ folder.getChildFile (name + ".wav"), of ("the " + name + " stem"), bytes,
                                         ! folder.isDirectory() });
                }
            }
            if (task.midiOut)
                outputs.push_back ({ *task.midiOut, of ("the MIDI file"), (juce::int64) task.midiData.getSize() });
        }

        // Both checks run before any folder is made, so a refusal by either leaves nothing behind
        // on the disk.
        if (auto problem = outputsProblem (inputs, outputs); problem.isNotEmpty())
            return problem;
        if (auto problem = freeSpaceProblem (outputs); problem.isNotEmpty())
            return problem;

        for (size_t t = 0; t < tasks.size(); ++t)
        {
            const auto& folder = tasks[t].stemsFolder;
            // Tested again at this point because an earlier task may just have made the same
            // folder; then only that task is marked as its maker.
            if (plans[t].error.isEmpty() && folder && ! folder->isDirectory())
            {
                if (folder->createDirectory().failed())
                    return "cannot create the stems folder " + folder->getFullPathName();
                plans[t].stemsFolderMade = true;
            }
        }
        return {};
    }

    /** Prints what each finished task gave: its summary, or its error. */
    bool report (const RenderTask& task, const Outcome& outcome, bool batch, bool quiet)
    {
        // Errors are printed even when quiet; the result tells the caller whether the task
        // succeeded.
        if (outcome.error.isNotEmpty())
        {
            reportError (batch ? task.name + ": " + outcome.error : outcome.error);
            return false;
        }
        if (! quiet)
            for (const auto& line : outcome.summary)
                std::cout << line << std::endl;
        return true;
    }

    void removeIfMadeAndEmpty (const RenderTask& task, const Plan& plan)
    {
        // rmdir removes only an empty folder, so one that holds files stays. Its result is ignored
        // because either outcome is fine.
        if (plan.stemsFolderMade)
            ::rmdir (task.stemsFolder->getFullPathName().toRawUTF8());
    }

    // Needs a plan without an error, since only then has planTasks kept the performance that is
    // dereferenced here.
    int renderAlone (const RenderTask& task, Plan& plan, KitProcessor& processor, const RenderJob& job)
    {
        ProgressBar progress (! job.quiet);
        const auto outcome = guarded ([&] {
            return renderTask (task, *plan.performance, processor, job, [&progress] (double f) { progress.update (f); });
        });
        // The bar has to go before report prints, or the first message would start on its line.
        progress.finish();
        if (outcome.error.isNotEmpty())
            removeIfMadeAndEmpty (task, plan);
        return report (task, outcome, false, job.quiet) ? 0 : 1;
    }

    // Workers draw task numbers from a shared counter and queue their outcomes, while this thread
    // prints them. Messages therefore come in the order the tasks finish, not the order they were
    // given.
    int renderBatch (const std::vector<RenderTask>& tasks, std::vector<Plan>& plans, const RenderJob& job, int jobs)
    {
        const size_t count = tasks.size();
        // One slot per task, written by the worker that has the task and read by this thread for
        // the bar, without the lock.
        std::vector<std::atomic<double>> fractions (count);
        for (auto& f : fractions)
            f = 0.0;

        // Guards finished alone; next and fractions are atomic, and plans is only read while
        // workers run.
        std::mutex lock;
        std::condition_variable changed;
        std::deque<std::pair<size_t, Outcome>> finished;
        std::atomic<size_t> next { 0 };

        const auto work = [&] {
            // fetch_add hands each number to exactly one worker. The counter runs past count at
            // the end, which is what stops every loop.
            for (size_t t; (t = next.fetch_add (1)) < count;)
            {
                auto outcome = guarded ([&] {
                    // An error from planning goes through the queue like any other outcome, so
                    // that the count of reported tasks still adds up.
                    if (plans[t].error.isNotEmpty())
                        return Outcome { plans[t].error, {} };
                    juce::String error;
                    std::unique_ptr<KitProcessor> processor;
                    {
                        // Held for the setup only; the load and the render below run in parallel
                        // with other workers.
                        const std::scoped_lock setup (processorSetup);
                        processor = makeProcessor (job, error);
                    }
                    MidiFileEvents performance;
                    if (error.isEmpty())
                        error = tasks[t].load (performance);
                    auto result = error.isNotEmpty() ? Outcome { error, {} }
                                                     : renderTask (tasks[t], performance, *processor, job,
                                                                   [&fractions, t] (double f) { fractions[t] = f; });
                    // Locals are destroyed in reverse order, so this lock would be released before
                    // the processor went away. The explicit reset destroys the processor while the
                    // lock is still held.
                    const std::scoped_lock setup (processorSetup);
                    processor.reset();
                    return result;
                });
                // Set for a failed task too, so that the average can reach the full bar.
                fractions[t] = 1.0;
                const std::scoped_lock guard (lock);
                finished.emplace_back (t, std::move (outcome));
                changed.notify_one();
            }
        };

        // A system that cannot start as many threads (no memory for their stacks) renders with
        // fewer, or on this thread alone.
        std::vector<std::thread> workers;
        try
        {
            // No more threads than tasks, as further ones would find nothing to do.
            for (int w = 0; w < juce::jmin (jobs, (int) count); ++w)
                workers.emplace_back (work);
        }
        catch (const std::system_error&) {}
        // Also reached when jobs is below 1. All tasks are then done before the loop below starts,
        // and it finds their outcomes waiting.
        if (workers.empty())
            work();

        ProgressBar progress (! job.quiet);
        bool allSucceeded = true;
        for (size_t reported = 0; reported < count;)
        {
            std::unique_lock guard (lock);
            // Wakes for an outcome or after 100 ms, whichever is first, so the bar keeps moving
            // during long tasks. The predicate also catches an outcome queued before the wait
            // began.
            changed.wait_for (guard, std::chrono::milliseconds (100), [&] { return ! finished.empty(); });
            // Takes the whole queue at once and prints it after unlocking, so workers never wait
            // for the terminal. A moved-from deque has no promised content, hence the clear.
            auto done = std::move (finished);
            finished.clear();
            guard.unlock();

            if (! done.empty())
                progress.clearLine();
            for (auto& [t, outcome] : done)
            {
                if (! report (tasks[t], outcome, true, job.quiet))
                {
                    allSucceeded = false;
                    removeIfMadeAndEmpty (tasks[t], plans[t]);
                }
                // Each task queues exactly one outcome, so the loop ends once all have been
                // printed.
                ++reported;
            }
            // A plain average that gives short and long tasks the same weight: three tasks at 1,
            // 0.5 and 0 show 50%.
            double sum = 0.0;
            for (const auto& f : fractions)
                sum += f;
            progress.update (sum / (double) count);
        }
        // All outcomes are in, but a worker may still be leaving its loop, which uses locals of
        // this function. Destroying a thread that was not joined would also end the program.
        for (auto& worker : workers)
            worker.join();
        progress.finish();
        return allSucceeded ? 0 : 1;
    }
}

juce::String renderLimitText()
{
    // The cast cuts to whole hours, so a limit with a fraction of an hour would be stated too
    // short.
    return "A render lasts at most " + juce::String ((int) (maxRenderSeconds / 3600.0))
           + " hours, from the start to the last event plus the tail; longer ones are refused.";
}

// The ranges and defaults in these texts are written out by hand and must be kept in step with the
// numbers in readRenderJob.
std::vector<CommandLine::Option> renderOptions()
{
    return {
        { "-o", true, "the WAV file to write; replaced only when complete" },
        { "--preset", true, "a preset name as 'presets' lists it, a preset file, or Init" },
        { "--sample-rate", true, "sample rate in Hz, 8000 to 384000 (48000)" },
        { "--block-size", true, "samples per processing block, 1 to 65536 (512)" },
        { "--tempo", true, "tempo in bpm the instrument hears instead of the file's" },
        { "--tail-seconds", true, "seconds rendered after the last event (the instrument's tail)" },
        { "--format", true, "pcm24 or float32 (pcm24)" },
        { "--stems", true, "also write one WAV per output into this folder" },
        notesOption(),
        { "--quiet", false, "print nothing but errors" },
    };
}

juce::String readOutputOption (const CommandLine& options, juce::File& output)
{
    const auto value = options.value ("-o");
    if (! value || value->isEmpty())
        return "no output file given (-o <out.wav>)";
    output = fileFromArgument (*value);
    return {};
}

juce::String readRenderJob (const CommandLine& options, const juce::String& defaultPreset, RenderJob& job)
{
    job.preset = options.value ("--preset").value_or (defaultPreset);
    job.quiet = options.has ("--quiet");
    job.notes = noteChoiceOf (options);

    juce::String error;
    // The four calls share one error, which is tested once after the last of them.
    const auto rate = numberOption (options, "--sample-rate", 48000.0, 8000.0, 384000.0, error);
    const auto block = numberOption (options, "--block-size", 512.0, 1.0, 65536.0, error);
    // The default of -1 lies outside the accepted 0 to 3600, so a missing option stays distinct
    // from an explicit tail of 0.
    const auto tail = numberOption (options, "--tail-seconds", -1.0, 0.0, 3600.0, error);
    const auto tempo = numberOption (options, "--tempo", 120.0, 20.0, 999.0, error);
    if (error.isNotEmpty())
        return error;
    job.settings.sampleRate = rate;
    job.settings.blockSize = (int) block;
    job.settings.tailSeconds = tail;
    // The 120 above is only a filler: without the option fixedTempo stays unset and the file's own
    // tempo counts.
    if (options.has ("--tempo"))
        job.settings.fixedTempo = tempo;

    const auto formatName = options.value ("--format").value_or ("pcm24");
    const auto format = wavFormatNamed (formatName);
    if (! format)
        return "--format must be pcm24 or float32, not '" + formatName + "'";
    job.format = *format;

    if (const auto stems = options.value ("--stems"))
    {
        if (stems->isEmpty())
            return "no stems folder given (--stems <folder>)";
        job.stemsFolder = fileFromArgument (*stems);
    }
    return {};
}

int availableCores()
{
    // Counts the cores in the affinity mask, which can be fewer than the machine has: a process
    // bound to 4 of 16 gets 4.
    cpu_set_t set;
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
        return juce::jmax (1, CPU_COUNT (&set));
    // hardware_concurrency may return 0 when the number is unknown, so at least one core is
    // assumed.
    return juce::jmax (1, (int) std::thread::hardware_concurrency());
}

// Needs at least one task, because a list that is not a batch is read through front().
int renderTasks (const std::vector<RenderTask>& tasks, const RenderJob& job, int jobs)
{
    const bool batch = tasks.size() > 1;
    juce::String error;
    // Serves the planning in both cases, and the rendering too when there is a single task.
    auto processor = makeProcessor (job, error);
    if (error.isNotEmpty())
        return reportError (error);

    std::vector<Plan> plans;
    if (auto refusal = planTasks (tasks, job, *processor, plans); refusal.isNotEmpty())
        return reportError (refusal);

    if (! batch)
    {
        if (plans.front().error.isNotEmpty())
            return reportError (plans.front().error);
        return renderAlone (tasks.front(), plans.front(), *processor, job);
    }
    // Destroyed before the first worker starts, since this happens without processorSetup and must
    // not overlap with a worker's setup.
    processor.reset();
    return renderBatch (tasks, plans, job, jobs);
}

} // namespace odachron

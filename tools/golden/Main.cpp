// odachron-golden: checks that every golden rendering gives the samples recorded in
// tests/fixtures/golden, or records them anew (for a change meant to alter the sound).
//
//   odachron-golden --check [--set sse2|avx2] [--only <text>] [--part <k>/<n>] [--save-failures <folder>]
//                           [--fixtures <folder>]
//   odachron-golden --write [--fixtures <folder>]
//   odachron-golden --write-hashes [--fixtures <folder>]

#include "GoldenCases.h"
#include "GoldenFixtures.h"
#include "GoldenParameters.h"

#include "common/files/WavFile.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    constexpr int skipped = 77; // what ctest is told to count as skipped

    const char* const usage =
        "Usage: odachron-golden --check [--set sse2|avx2] [--only <text>] [--part <k>/<n>]\n"
        "                               [--save-failures <folder>] [--fixtures <folder>]\n"
        "       odachron-golden --write [--fixtures <folder>]\n"
        "       odachron-golden --write-hashes [--fixtures <folder>]\n\n"
        "--check         compares what hosts see of the parameters (parameters.txt: IDs, order, names,\n"
        "                ranges, value texts, state bytes) and renders every golden case with each\n"
        "                instruction set of this processor (or the\n"
        "                one named) and fails on any sample that differs from the fixtures: exactly where\n"
        "                this build's hashes are recorded, within a tolerance against the reference WAVs\n"
        "                everywhere. --only checks the cases whose name contains the text, --part k/n\n"
        "                every n-th case from the k-th on (k from 1 to n);\n"
        "                --save-failures writes each failing rendering there as a float WAV.\n"
        "--write         records this build's hashes and the reference WAVs anew, for a change meant to\n"
        "                alter the sound (say so in the commit). Run it from the plain Release build\n"
        "                (build/); the hashes of other builds are removed when the sound changed.\n"
        "--write-hashes  records only this build's hashes, after checking the reference WAVs.\n";

    // The key has the form that HashFile rebuilds from the first two fields of a line, case name
    // and set with one space between.
    juce::String hashKey (const GoldenCase& c, InstructionSet set)
    {
        return c.name + " " + kernelSetName (set);
    }

    // The build key is part of the file name, so the hashes of several builds can lie side by side
    // in one folder.
    HashFile hashFileOf (const juce::File& folder)
    {
        return HashFile (folder.getChildFile ("hashes-" + goldenBuildKey() + ".txt"));
    }

    // The name carries no instruction set: one WAV per case serves every set, which works because
    // it is compared within a tolerance.
    juce::File referenceOf (const juce::File& folder, const GoldenCase& c)
    {
        return folder.getChildFile (c.name + ".wav");
    }

    bool hasReference (const GoldenCase& c) { return c.referenceSeconds > 0.0; }

    juce::File parametersFileOf (const juce::File& folder)
    {
        return folder.getChildFile ("parameters.txt");
    }

    /** Empty when the parameters are described as recorded, otherwise the first line that differs. */
    juce::String checkParameters (const juce::File& folder)
    {
        const auto file = parametersFileOf (folder);
        if (! file.existsAsFile())
            return "no " + file.getFileName() + " (run odachron-golden --write)";
        juce::StringArray recorded, described;
        recorded.addLines (file.loadFileAsString());
        described.addLines (describeParameters());
        // Runs to the end of the longer list. Indexing a StringArray past its end gives an empty
        // string, so an added or removed line shows up as a difference against nothing.
        for (int i = 0; i < std::max (recorded.size(), described.size()); ++i)
            if (recorded[i] != described[i])
                return "line " + juce::String (i + 1) + " of " + file.getFileName() + " differs:\n  recorded: "
                       + recorded[i] + "\n  now:      " + described[i];
        return {};
    }

    /** Which cases a check renders: those whose name contains a text, and every count-th from
        part on (parts 1..count), so that ctest can run the parts side by side. */
    struct Selection
    {
        juce::String only;
        // Parts count from 1, and the defaults of part 1 of 1 select every case.
        int part = 1;
        int count = 1;
    };

    // Renders each selected case with each set and collects all its problems before reporting, so
    // one run shows whether the hash, the finite check and the reference disagree. Returns the
    // exit code: 0 only when something was checked and nothing failed.
    int check (const juce::File& folder, const std::vector<InstructionSet>& sets, const Selection& selection,
               const juce::File& failures)
    {
        const auto hashes = hashFileOf (folder);
        if (! hashes.exists())
            std::cout << "No hashes recorded for this build (" << goldenBuildKey() << "): the reference WAVs are "
                      << "compared within " << referenceTolerance << ", the other cases only rendered.\n";
        int failed = 0, checked = 0, index = 0;
        // The parameters do not depend on a case or a set, so only the first part checks them, and
        // a run narrowed by --only leaves them out.
        if (selection.part == 1 && selection.only.isEmpty())
        {
            ++checked;
            if (const auto difference = checkParameters (folder); difference.isNotEmpty())
            {
                std::cout << "FAILED parameters: " << difference << "\n";
                ++failed;
            }
        }
        for (const auto& c : goldenCases())
        {
            // With --part 2/3 the cases at index 1, 4, 7 and so on are rendered. The index
            // advances for every case, before the name filter, so --only does not move a case to
            // another part.
            if ((index++ % selection.count) != selection.part - 1)
                continue;
            if (selection.only.isNotEmpty() && ! c.name.contains (selection.only))
                continue;
            for (const auto set : sets)
            {
                const auto key = hashKey (c, set);
                const auto rendered = renderGoldenCase (c, set);
                const auto print = printOf (rendered);
                juce::StringArray problems;
                // Once this build has a hash file, a case missing from it is a failure; without
                // the file the exact comparison is left out altogether.
                if (hashes.exists())
                {
                    if (const auto recorded = hashes.find (key))
                    {
                        if (! recorded->sameSamples (print))
                            problems.add ("samples differ from the recorded hash: recorded " + recorded->describe()
                                          + "; rendered " + print.describe());
                    }
                    else
                    {
                        problems.add ("no hash recorded (a new case? run odachron-golden --write)");
                    }
                }
                // Checked on its own because a case without a reference, in a build without
                // hashes, has no other test of its samples.
                if (! allSamplesFinite (rendered))
                    problems.add ("a sample is not a finite number");
                // Also done when the hash matches, so that hashes recorded for one build cannot
                // drift away from the shared reference unnoticed.
                if (hasReference (c))
                    if (const auto difference = compareWithReference (rendered, referenceOf (folder, c), referenceTolerance);
                        difference.isNotEmpty())
                        problems.add ("against " + referenceOf (folder, c).getFileName() + ": " + difference);

                ++checked;
                for (const auto& problem : problems)
                    std::cout << "FAILED " << key << ": " << problem << "\n";
                // A default File means that --save-failures was not given. The folder is created
                // only when there is a failing rendering to put in it.
                if (! problems.isEmpty() && failures != juce::File() && failures.createDirectory())
                {
                    // The set is part of the name, so that failures of the same case under two
                    // sets do not overwrite each other.
                    const auto file = failures.getChildFile (c.name + "-" + kernelSetName (set) + ".wav");
                    if (writeWav (file, rendered, c.sampleRate, WavFormat::float32).isEmpty())
                        std::cout << "       rendered: " << file.getFullPathName() << "\n";
                }
                // Counts renderings, not problems: one that misses both its hash and its reference
                // adds 1, which keeps checked - failed the number that passed.
                failed += problems.isEmpty() ? 0 : 1;
            }
        }
        std::cout << "golden: " << (checked - failed) << " passed, " << failed << " failed" << std::endl;
        if (failed > 0)
            std::cout << "A change meant to alter the sound records the renders anew with odachron-golden --write "
                         "and says so in its commit message.\n";
        // A run that checked nothing fails too; otherwise a mistyped --only text would look like a
        // pass.
        return checked == 0 || failed > 0 ? 1 : 0;
    }

    // Renders every case with every available set and records the hashes. With references it also
    // rewrites the WAVs and parameters.txt; without them it compares against the existing WAVs and
    // stops at the first that is out of tolerance. Returns the exit code.
    int write (const juce::File& folder, bool withReferences)
    {
        if (! folder.createDirectory())
        {
            std::cerr << "cannot create " << folder.getFullPathName() << "\n";
            return 1;
        }
        const auto previous = hashFileOf (folder);
        // Starts from a copy, so that entries this run does not render stay in the file, while
        // previous keeps the old hashes for the comparison below.
        auto hashes = previous;
        // Without earlier hashes of this build there is nothing to show that the sound stayed the
        // same, so it counts as changed.
        bool soundChanged = ! previous.exists();
        for (const auto& c : goldenCases())
        {
            for (const auto set : availableKernelSets())
            {
                const auto rendered = renderGoldenCase (c, set);
                // The hash file is written only after the loop, so stopping here leaves the
                // recorded hashes as they were.
                if (! allSamplesFinite (rendered))
                {
                    std::cerr << c.name << ": a sample is not a finite number; nothing more written\n";
                    return 1;
                }
                const auto print = printOf (rendered);
                const auto old = previous.find (hashKey (c, set));
                // One new key or one differing rendering is enough, and the flag is never cleared
                // again. It decides whether the other builds' hashes are removed at the end.
                soundChanged = soundChanged || ! old || ! old->sameSamples (print);
                hashes.set (hashKey (c, set), print);

                // Only the SSE2 rendering makes or checks the reference here, so that each WAV has
                // a single source; check later compares the other sets with it.
                if (hasReference (c) && set == InstructionSet::sse2)
                {
                    const auto file = referenceOf (folder, c);
                    const auto part = firstSeconds (rendered, c.sampleRate, c.referenceSeconds);
                    if (withReferences)
                    {
                        if (const auto error = writeWav (file, part, c.sampleRate, WavFormat::float32); error.isNotEmpty())
                        {
                            std::cerr << error << "\n";
                            return 1;
                        }
                    }
                    else if (const auto difference = compareWithReference (rendered, file, referenceTolerance);
                             difference.isNotEmpty())
                    {
                        std::cerr << c.name << " against " << file.getFileName() << ": " << difference
                                  << "\nThe sound changed: record it with --write from the plain Release build.\n";
                        return 1;
                    }
                }
            }
        }
        // parameters.txt is shared by all builds, like the WAVs, so --write-hashes leaves it
        // alone.
        if (withReferences && ! parametersFileOf (folder).replaceWithText (describeParameters()))
        {
            std::cerr << "cannot write " << parametersFileOf (folder).getFullPathName() << "\n";
            return 1;
        }
        if (const auto error = hashes.write(); error.isNotEmpty())
        {
            std::cerr << error << "\n";
            return 1;
        }
        std::cout << "wrote " << hashes.path().getFullPathName() << " (" << hashes.entries().size() << " hashes)\n";

        // Other builds' hashes pinned the old sound: they would fail for a change that is meant.
        if (withReferences && soundChanged)
            for (const auto& other : folder.findChildFiles (juce::File::findFiles, false, "hashes-*.txt"))
                if (other != hashes.path() && other.deleteFile())
                    std::cout << "removed " << other.getFileName() << ": recorded for the old sound\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Keeps JUCE's message manager alive until main returns, so the processors are created and
    // destroyed within its lifetime.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Gives the argument after the name, or an empty string when the option is absent or comes
    // last, since indexing a StringArray past its end yields an empty string.
    auto optionValue = [&args] (const char* name) {
        const int at = args.indexOf (name);
        return at >= 0 ? args[at + 1] : juce::String();
    };
    const auto fixtures = optionValue ("--fixtures");
    // A given folder is resolved against the working directory; without one, the folder set by the
    // build is used.
    const juce::File folder (fixtures.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (fixtures)
                                                   : juce::File (ODACHRON_GOLDEN_FIXTURES));

    // The modes are tried in this order, so --write wins when several are given.
    if (args.contains ("--write"))
        return write (folder, true);
    if (args.contains ("--write-hashes"))
        return write (folder, false);
    if (args.contains ("--check"))
    {
        auto sets = availableKernelSets();
        if (const auto named = optionValue ("--set"); named.isNotEmpty())
        {
            if (named != "sse2" && named != "avx2")
            {
                std::cerr << usage;
                return 2;
            }
            const auto set = named == "avx2" ? InstructionSet::avx2 : InstructionSet::sse2;
            // Asking for a set this processor lacks returns the skip code, so ctest shows neither
            // a pass nor a failure for renderings that never ran.
            if (std::find (sets.begin(), sets.end(), set) == sets.end())
            {
                std::cout << "this processor has no " << named << ": skipped\n";
                return skipped;
            }
            sets = { set };
        }
        // Sets only the text; part and count keep their defaults of 1.
        Selection selection { optionValue ("--only") };
        if (const auto part = optionValue ("--part"); part.isNotEmpty())
        {
            // For 2/3 this gives part 2 and count 3. Text that is not a number reads as 0 and a
            // missing slash leaves the count at 0, so the range check turns both away, and check
            // never takes a remainder by 0.
            selection.part = part.upToFirstOccurrenceOf ("/", false, false).getIntValue();
            selection.count = part.fromFirstOccurrenceOf ("/", false, false).getIntValue();
            if (selection.count < 1 || selection.part < 1 || selection.part > selection.count)
            {
                std::cerr << usage;
                return 2;
            }
        }
        const auto saveTo = optionValue ("--save-failures");
        return check (folder, sets, selection,
                      saveTo.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (saveTo) : juce::File());
    }
    std::cerr << usage;
    // Asking for help is a success; a call without a known mode prints the same text but returns
    // 2, the code for wrong usage.
    return args.contains ("--help") ? 0 : 2;
}

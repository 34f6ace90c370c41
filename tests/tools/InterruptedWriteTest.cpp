/*
 * Forks a child that writes a large file with writeFileAtomically, waits for its temporary to
 * appear, sends the signal and checks that the folder ends up empty. The parent uses waitpid to
 * tell a child killed by that signal from one that finished too early.
 */
#include "ToolTestSupport.h"

#include "common/files/PendingFile.h"
#include "common/files/PendingTemporaryFiles.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // True only between creation and rename: a hidden .tmp file exists and no visible file does
    // yet.
    bool holdsATemporary (const juce::File& folder)
    {
        return folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") == 0
            && folder.getNumberOfChildFiles (juce::File::findFiles, ".*.tmp") > 0;
    }
}

// A child process writes a large file the way the renderer writes its WAV files and is
// stopped by the signal while its hidden temporary file exists.
TEST (InterruptedWrite, SigintOrSigtermLeavesNoTemporaryBehind)
{
    for (const int signalNumber : { SIGTERM, SIGINT })
    {
        SCOPED_TRACE (signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        const auto folder = toolTest::scratchFolder();
        const auto target = folder.getChildFile ("big.wav");

        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // Must come before the write, or the signal would end the child with its temporary
            // still on disk.
            pendingTemporaryFiles::removeOnInterrupt();
            std::vector<char> data ((size_t) 256 << 20);
            writeFileAtomically (target, data.data(), data.size());
            // Unlike exit(), this skips the exit handlers inherited from the test process.
            _exit (3); // finished before the signal came
        }

        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (! holdsATemporary (folder) && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        kill (child, signalNumber);

        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        // After cleaning up, the child must still die of the signal itself, not exit normally.
        ASSERT_TRUE (WIFSIGNALED (status)) << "the write ended before the signal: exit " << WEXITSTATUS (status);
        EXPECT_EQ (WTERMSIG (status), signalNumber);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 0) << "a file was left behind";
        folder.deleteRecursively();
    }
}

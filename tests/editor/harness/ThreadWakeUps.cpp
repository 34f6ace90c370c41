/*
 * Measures how busy the process's threads are from the kernel's own records under /proc/self.
 * Thread IDs found by name are passed to wakeUpsIn, which adds up their voluntary context switches
 * before and after running the message loop and returns the difference. Timer descriptors are
 * counted separately, from the links of the open files.
 */
#include "harness/ThreadWakeUps.h"

#include "harness/MessageLoop.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace odachron
{

namespace guiTest
{
    namespace
    {
        // Matching the start of the line keeps out "nonvoluntary_ctxt_switches:". A thread that
        // has ended has no status file and reads as 0.
        long voluntarySwitches (const juce::String& thread)
        {
            juce::StringArray lines;
            lines.addLines (juce::File ("/proc/self/task/" + thread + "/status").loadFileAsString());
            for (const auto& line : lines)
                if (line.startsWith ("voluntary_ctxt_switches:"))
                    return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
            return 0;
        }
    }

    juce::StringArray threadsNamed (const juce::String& name)
    {
        juce::StringArray ids;
        // The kernel ends comm with a newline, hence the trim.
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name)
                ids.add (task.getFileName());
        return ids;
    }

    long wakeUpsIn (const juce::StringArray& threads, int ms)
    {
        auto count = [&]
        {
            long total = 0;
            for (const auto& thread : threads)
                total += voluntarySwitches (thread);
            return total;
        };
        const auto before = count();
        runMessageLoopFor (ms);
        return count() - before;
    }

    int countTimerDescriptors()
    {
        int count = 0;
        auto* folder = opendir ("/proc/self/fd");
        if (folder == nullptr)
            return -1;
        while (auto* entry = readdir (folder))
        {
            // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
            char target[256] {};
            const auto path = std::string ("/proc/self/fd/") + entry->d_name;
            if (readlink (path.c_str(), target, sizeof (target) - 1) > 0 && std::strcmp (target, "anon_inode:[timerfd]") == 0)
                ++count;
        }
        closedir (folder);
        return count;
    }
}

} // namespace odachron

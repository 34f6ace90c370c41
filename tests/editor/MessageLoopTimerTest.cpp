#include "editor/MessageLoopTimer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace juce
{
    // Defined by JUCE's Linux event loop but not declared in its public headers.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace odachron
{

namespace
{
    std::set<int> openTimerDescriptors()
    {
        std::set<int> fds;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd"))
            if (std::filesystem::read_symlink (entry.path(), error).string() == "anon_inode:[timerfd]")
                fds.insert (std::stoi (entry.path().filename().string()));
        return fds;
    }

    /** Dispatches until nothing is pending; returns how many dispatches ran. */
    int dispatchAllPending()
    {
        int dispatches = 0;
        while (dispatches < 100 && juce::dispatchNextMessageOnSystemQueue (true))
            ++dispatches;
        return dispatches;
    }
}

// JUCE's loop polls every descriptor, gathers the callbacks of all that are ready, then calls
// them in the order of the descriptors' numbers. A callback called first may destroy the timer
// (the Standalone's "Reset to default state" deletes the editor from a menu's callback) while
// the timer's own descriptor was ready in the same poll: its callback must then do nothing, not
// read a descriptor of the destroyed timer's number that now belongs to someone else.
TEST (MessageLoopTimer, ATimerDestroyedByAnEarlierCallbackOfTheSamePollIsNotCalledBack)
{
    juce::MessageManager::getInstance();
    dispatchAllPending();

    // A descriptor numbered below the timer's, so that the loop calls it back first.
    const int trigger = eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE (trigger, 0);

    int ticks = 0;
    const auto before = openTimerDescriptors();
    auto timer = std::make_unique<MessageLoopTimer> ([&ticks] { ++ticks; });
    ASSERT_TRUE (timer->isOnTheEventLoop());
    std::set<int> added;
    for (const int fd : openTimerDescriptors())
        if (before.count (fd) == 0)
            added.insert (fd);
    ASSERT_EQ (added.size(), 1u);
    const int timerFd = *added.begin();
    ASSERT_LT (trigger, timerFd);

    int witness = -1;
    juce::LinuxEventLoop::registerFdCallback (trigger, [&] (int)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto got = ::read (trigger, &count, sizeof (count));
        timer.reset();
        // The lowest free number is the destroyed timer's: someone else's timer takes it, due at once.
        witness = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        itimerspec spec {};
        spec.it_value.tv_nsec = 1;
        timerfd_settime (witness, 0, &spec, nullptr);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    });

    timer->startTimerHz (1000);
    std::this_thread::sleep_for (std::chrono::milliseconds (20)); // the timer is due
    const std::uint64_t one = 1;
    ASSERT_EQ (::write (trigger, &one, sizeof (one)), (ssize_t) sizeof (one)); // and so is the trigger
    dispatchAllPending();
    juce::LinuxEventLoop::unregisterFdCallback (trigger);

    ASSERT_EQ (witness, timerFd);
    EXPECT_EQ (timer, nullptr);
    EXPECT_EQ (ticks, 0);
    // The other owner's expiration is still there for it to read.
    std::uint64_t expirations = 0;
    EXPECT_EQ (::read (witness, &expirations, sizeof (expirations)), (ssize_t) sizeof (expirations));
    EXPECT_EQ (expirations, 1u);
    ::close (witness);
    ::close (trigger);
}

} // namespace odachron

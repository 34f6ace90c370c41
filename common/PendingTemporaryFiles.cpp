/*
 * Keeps the paths of unfinished temporary files in a fixed table of eight slots, which a signal
 * handler can walk without locks or allocation. A Registration moves one slot from free through
 * claimed to ready, and its destructor frees it again; removeAll unlinks just the paths in ready
 * slots.
 */
#include "common/PendingTemporaryFiles.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
    enum SlotState : int { freeSlot, claimedSlot, readySlot };

    struct Slot
    {
        std::atomic<int> state { freeSlot };
        char path[4096] {};
    };

    std::array<Slot, 8> slots;

    extern "C" void removeAndRaise (int signalNumber)
    {
        pendingTemporaryFiles::removeAll();
        // With the default action back in place, the raise ends the program by the same signal
        // instead of running this handler again.
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
}

namespace pendingTemporaryFiles
{
    Registration::Registration (const juce::File& file)
    {
        const auto fullPath = file.getFullPathName();
        const auto* path = fullPath.toRawUTF8();
        const auto length = std::strlen (path);
        for (int i = 0; i < (int) slots.size(); ++i)
        {
            auto& candidate = slots[(size_t) i];
            int expected = freeSlot;
            // The length test comes first, so a path that is too long claims no slot; the exchange
            // lets one thread win a free slot.
            if (length >= sizeof (candidate.path) || ! candidate.state.compare_exchange_strong (expected, claimedSlot))
                continue;
            std::memcpy (candidate.path, path, length + 1);
            // Stored after the copy, so removeAll cannot see a half-written path.
            candidate.state.store (readySlot);
            slot = i;
            return;
        }
    }

    Registration::~Registration()
    {
        if (slot >= 0)
            slots[(size_t) slot].state.store (freeSlot);
    }

    void removeAll() noexcept
    {
        for (auto& s : slots)
            if (s.state.load() == readySlot)
                ::unlink (s.path);
    }

    void removeOnInterrupt()
    {
        static_assert (std::atomic<int>::is_always_lock_free, "a signal handler needs lock-free atomics");
        struct sigaction action {};
        action.sa_handler = removeAndRaise;
        sigemptyset (&action.sa_mask);
        for (const int signalNumber : { SIGINT, SIGTERM })
            sigaction (signalNumber, &action, nullptr);
    }
}

#include "common/files/PendingTemporaryFiles.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <new>
#include <unistd.h>

namespace
{
    enum SlotState : int { freeSlot, claimedSlot, readySlot };

    struct Slot
    {
        std::atomic<int> state { freeSlot };
        char path[4096] {};
    };

    // Slots come in chunks made when the ones before are full and never freed, so a signal
    // handler can walk them at any moment: a batch render has many files pending at once. The
    // first chunk is static, so a plug-in that its host unloads leaves no block behind.
    constexpr size_t slotsPerChunk = 32;
    using Chunk = std::array<Slot, slotsPerChunk>;
    Chunk firstChunk;
    std::array<std::atomic<Chunk*>, 64> chunks { &firstChunk };

    Chunk* chunkAt (size_t index)
    {
        auto* chunk = chunks[index].load();
        if (chunk != nullptr)
            return chunk;
        auto* fresh = new (std::nothrow) Chunk();
        if (fresh != nullptr && ! chunks[index].compare_exchange_strong (chunk, fresh))
            delete fresh; // another thread made it first: chunk now holds that one
        else
            chunk = fresh;
        return chunk;
    }

    extern "C" void removeAndRaise (int signalNumber)
    {
        pendingTemporaryFiles::removeAll();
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
        if (length >= sizeof (Slot::path))
            return;
        for (size_t c = 0; c < chunks.size(); ++c)
        {
            auto* chunk = chunkAt (c);
            if (chunk == nullptr)
                return;
            for (auto& candidate : *chunk)
            {
                int expected = freeSlot;
                if (! candidate.state.compare_exchange_strong (expected, claimedSlot))
                    continue;
                std::memcpy (candidate.path, path, length + 1);
                candidate.state.store (readySlot);
                slot = &candidate.state;
                return;
            }
        }
    }

    Registration::~Registration()
    {
        if (slot != nullptr)
            slot->store (freeSlot);
    }

    void removeAll() noexcept
    {
        for (auto& chunk : chunks)
            if (auto* slots = chunk.load())
                for (auto& s : *slots)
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

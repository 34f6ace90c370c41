#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The temporary files that writes in progress have beside their targets, so that a program
    ended by a signal can remove them: otherwise an interrupted write leaves a hidden file,
    as large as what it was writing, behind. */
namespace pendingTemporaryFiles
{
    /** Registers file for the lifetime of the object. A path longer than 4095 bytes, or
        more than 2048 writes at once, simply go unregistered. */
    class Registration
    {
    public:
        explicit Registration (const juce::File& file);
        ~Registration();

    private:
        std::atomic<int>* slot = nullptr;
        JUCE_DECLARE_NON_COPYABLE (Registration)
    };

    /** Deletes every registered file. Async-signal-safe: it only reads atomics and calls
        unlink. */
    void removeAll() noexcept;

    /** Makes SIGINT and SIGTERM remove the registered files and then end the program as the
        signal would. For command-line programs: a plug-in leaves its host's signals alone. */
    void removeOnInterrupt();
}

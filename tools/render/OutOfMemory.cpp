// When memory runs out, odachron-render ends with one line and status 1, its temporary files
// removed, wherever the allocation failed. Most of JUCE's containers do not throw when malloc
// fails but write through the null pointer it returns, so catching std::bad_alloc alone would
// leave a crash in many places. Every malloc, calloc and realloc of the program goes through
// these wrappers to glibc's own; only a failure does anything else.
//
// Sanitizer builds keep their own allocator: it replaces these functions itself.
#include "common/files/PendingTemporaryFiles.h"

#include <atomic>
#include <cstddef>
#include <unistd.h>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define ODACHRON_SANITIZED_ALLOCATOR 1
 #endif
#endif
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define ODACHRON_SANITIZED_ALLOCATOR 1
#endif

#if ! defined (ODACHRON_SANITIZED_ALLOCATOR) && defined (__GLIBC__)

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
}

namespace odachron
{
namespace
{
    [[noreturn]] void endForWantOfMemory() noexcept
    {
        static std::atomic<bool> ending { false };
        if (! ending.exchange (true))
        {
            pendingTemporaryFiles::removeAll();
            static const char message[] = "odachron-render: out of memory; nothing written\n";
            [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
            ::_exit (1);
        }
        for (;;)
            ::pause(); // another thread is already ending the program
    }
}
} // namespace odachron

extern "C"
{
    void* malloc (size_t size)
    {
        void* p = __libc_malloc (size);
        if (p == nullptr && size != 0)
            odachron::endForWantOfMemory();
        return p;
    }

    void* calloc (size_t count, size_t size)
    {
        void* p = __libc_calloc (count, size);
        if (p == nullptr && count != 0 && size != 0)
            odachron::endForWantOfMemory();
        return p;
    }

    void* realloc (void* old, size_t size)
    {
        void* p = __libc_realloc (old, size);
        if (p == nullptr && size != 0)
            odachron::endForWantOfMemory();
        return p;
    }
}

#endif

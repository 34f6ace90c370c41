// Counts the allocations made on a thread that holds an AllocationCounter. Under AddressSanitizer
// the sanitizer's own heap stays in place (so it checks every block) and reports each allocation
// through its malloc hook; otherwise this test program replaces the global allocation functions,
// and everything still goes to the C library's allocator.
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  // Where this stays undefined, the preprocessor reads it as 0 below and the replacement functions
  // are chosen.
  #define ODACHRON_UNDER_ADDRESS_SANITIZER 1
 #endif
#endif

#if ODACHRON_UNDER_ADDRESS_SANITIZER
 #include <sanitizer/allocator_interface.h>
#else
// The C library's own entry points. The replacements below take over the public names, so calling
// those from inside them would recurse without end.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
}
#endif

namespace
{
    // State shared by the counter and the allocation functions, separate for each thread. It has
    // room for one counter at a time: a second on the same thread would set the count back to 0,
    // and its end would stop the first.
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;
    thread_local const void* library = nullptr; // base address, or null for every allocation
    // Set during a stack lookup, because backtrace and dladdr may allocate and would otherwise
    // lead back into noteAllocation.
    thread_local bool lookingUp = false;

    // Compares the load address of the module behind each stack frame with library, so an
    // allocation made deep in the C++ runtime still counts when the library called it. Only the
    // innermost 64 frames are looked at.
    bool calledFromLibrary() noexcept
    {
        void* frames[64];
        const int n = backtrace (frames, 64);
        for (int i = 0; i < n; ++i)
        {
            Dl_info info {};
            if (dladdr (frames[i], &info) != 0 && info.dli_fbase == library)
                return true;
        }
        return false;
    }

    inline void noteAllocation() noexcept
    {
        if (! counting || lookingUp)
            return;
        if (library == nullptr)
        {
            ++allocations;
            return;
        }
        lookingUp = true;
        if (calledFromLibrary())
            ++allocations;
        lookingUp = false;
    }
}

// counting is switched on last, once the other values are in place.
AllocationCounter::AllocationCounter()
{
    library = nullptr;
    allocations = 0;
    counting = true;
}

AllocationCounter::AllocationCounter (const void* addressInLibrary)
{
    Dl_info info {};
    // An address dladdr cannot place leaves library null, and then every allocation on the thread
    // counts.
    library = dladdr (addressInLibrary, &info) != 0 ? info.dli_fbase : nullptr;
    void* frames[4];
    backtrace (frames, 4); // its first call loads the unwinder, which allocates
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
    library = nullptr;
}

// Reads the calling thread's own total, so it must be called on the thread that made the counter.
std::size_t AllocationCounter::count() const { return allocations; }

#if ODACHRON_UNDER_ADDRESS_SANITIZER

namespace
{
    void onSanitizerMalloc (const volatile void*, std::size_t) { noteAllocation(); }
    void onSanitizerFree (const volatile void*) {}

    // The value is never used; initialising it is what installs the hooks, before the tests run.
    [[maybe_unused]] const int sanitizerHooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
}

#else

namespace
{
    using MemalignFunction = void* (*) (std::size_t, std::size_t);

    // The C library's own memalign, found past this program's definition.
    void* libcMemalign (std::size_t alignment, std::size_t size) noexcept
    {
        // Looked up on the first call and kept. RTLD_NEXT skips this program's memalign, which
        // would only call back here.
        static const auto real = reinterpret_cast<MemalignFunction> (dlsym (RTLD_NEXT, "memalign"));
        return real (alignment, size);
    }

    // Goes through the malloc defined below, which does the counting, so nothing is counted here.
    // A size of 0 becomes 1 because malloc may answer 0 with null, which would look like a
    // failure, while operator new must return a real pointer.
    void* allocateOrThrow (std::size_t size)
    {
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        if (void* p = libcMemalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

extern "C"
{
    void* malloc (std::size_t size) noexcept { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size) noexcept { noteAllocation(); return __libc_calloc (n, size); }
    // Counts as one allocation even when the block only shrinks or grows in place.
    void* realloc (void* p, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
    void free (void* p) noexcept { __libc_free (p); }
    void* memalign (std::size_t alignment, std::size_t size) noexcept { noteAllocation(); return libcMemalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { noteAllocation(); return libcMemalign (alignment, size); }

    // Reports failure by its return value and leaves *out as it was in that case.
    int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        void* p = libcMemalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
// Every form of delete can end in free, because blocks from memalign are released the same way as
// those from malloc; size and alignment are not needed.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#endif

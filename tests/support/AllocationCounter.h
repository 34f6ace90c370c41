#pragma once

#include <cstddef>

namespace odachron
{

/** Counts heap allocations made on the current thread while an instance is alive. The test
    program replaces the global allocation functions (malloc family and operator new) to do so. */
class AllocationCounter
{
public:
    AllocationCounter();
    /** Counts only allocations made from code in the shared library that holds this address
        (a plug-in loaded by a host, say), directly or through calls it made. */
    explicit AllocationCounter (const void* addressInLibrary);
    ~AllocationCounter();

    std::size_t count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};

} // namespace odachron

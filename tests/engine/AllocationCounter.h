#pragma once

#include <cstddef>

/** Counts heap allocations made on the current thread while an instance is alive. The test
    program replaces the global operator new family to feed it. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;

private:
    std::size_t startCount;
};

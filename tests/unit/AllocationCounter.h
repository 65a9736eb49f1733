#pragma once

// Counts heap allocations and frees made on threads that are inside a ScopedCount. Every
// allocation path is seen: operator new and delete, and the C allocator that JUCE's buffers use.
// Threads outside a scope are not counted and allocate as usual.
namespace allocationCounter
{
struct Counts
{
    long allocations = 0;
    long frees = 0;
};

// Counts on the calling thread while it lives; scopes on other threads count into the same totals.
class ScopedCount
{
public:
    ScopedCount() noexcept;
    ~ScopedCount() noexcept;

    ScopedCount (const ScopedCount&) = delete;
    ScopedCount& operator= (const ScopedCount&) = delete;
};

Counts getCounts() noexcept;
void resetCounts() noexcept;
} // namespace allocationCounter

/*
 * Counts heap allocations and frees made by threads that hold a ScopedCount, by reaching every
 * allocation path. Under AddressSanitizer or ThreadSanitizer, the sanitizer's malloc and free
 * hooks report to the counters. With glibc, the C allocator functions are replaced by ones that
 * forward to glibc's internal __libc_ functions. Without a sanitizer, operator new and delete are
 * replaced as well. Each path calls noteAllocation or noteFree. These count only when the calling
 * thread's flag is set, adding to two shared atomic totals that getCounts reads and resetCounts
 * clears.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocationCounter
{
namespace
{
// The flag is per thread, so a scope on one thread never makes another thread's allocations count.
thread_local bool countingThisThread = false;
// The totals are shared by every counting thread. They are updated with relaxed atomics because
// only the final numbers matter, not their order against other memory.
std::atomic<long> allocations { 0 };
std::atomic<long> frees { 0 };

void noteAllocation() noexcept
{
    if (countingThisThread)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void noteFree (const volatile void* pointer) noexcept
{
    // Freeing a null pointer releases nothing, so free(nullptr) and delete of null leave the
    // totals unchanged.
    if (pointer != nullptr && countingThisThread)
        frees.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

ScopedCount::ScopedCount() noexcept { countingThisThread = true; }
// The flag is a plain bool, not a depth, so the first scope to end on a thread stops counting
// there.
ScopedCount::~ScopedCount() noexcept { countingThisThread = false; }

// The two totals are loaded one after the other, so a thread still counting may change one of them
// between the loads.
Counts getCounts() noexcept { return { allocations.load(), frees.load() }; }

void resetCounts() noexcept
{
    allocations = 0;
    frees = 0;
}
} // namespace allocationCounter

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizers own the allocator: they report every allocation and free, C and C++, to these hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, std::size_t) { allocationCounter::noteAllocation(); }
void onFree (const volatile void* pointer) { allocationCounter::noteFree (pointer); }

// The hooks are installed during static initialisation, before main runs. The int result is kept
// only so that the call runs at that point.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#elif defined(__GLIBC__)

// glibc lets a program replace its allocator; these forward to glibc's own one and count on the way.
extern "C"
{
void* __libc_malloc (std::size_t);
void __libc_free (void*);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);

void* malloc (std::size_t size)
{
    allocationCounter::noteAllocation();
    return __libc_malloc (size);
}

void free (void* pointer)
{
    allocationCounter::noteFree (pointer);
    __libc_free (pointer);
}

void* calloc (std::size_t count, std::size_t size)
{
    allocationCounter::noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    // Each realloc counts one allocation and no free, whether it grows, shrinks or moves the old
    // block.
    allocationCounter::noteAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    allocationCounter::noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    allocationCounter::noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    allocationCounter::noteAllocation();
    *result = __libc_memalign (alignment, size);
    // A null result counts as success when size is 0. Any other null result reports ENOMEM.
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

void* valloc (std::size_t size)
{
    allocationCounter::noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
    allocationCounter::noteAllocation();
    return __libc_pvalloc (size);
}
}

#endif

#if ! (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))

// The C++ allocation functions, replaced so that they are counted once, directly.
namespace
{
void* allocateOrNull (std::size_t size, std::size_t alignment = 0) noexcept
{
    allocationCounter::noteAllocation();
    // A size of 0 becomes 1 so that operator new still returns a distinct non-null pointer, as the
    // language requires.
    size = size == 0 ? 1 : size;

   #if defined(__GLIBC__)
    // This calls glibc's internal functions, not the replaced malloc above, so that one new is
    // counted once rather than twice. Only alignments above alignof(max_align_t) need memalign,
    // because malloc already guarantees that much.
    return alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size);
   #else
    return alignment > alignof (std::max_align_t)
               ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
               : std::malloc (size);
   #endif
}

void* allocate (std::size_t size, std::size_t alignment = 0)
{
    if (auto* pointer = allocateOrNull (size, alignment))
        return pointer;

    // Throwing operator new must never return null, so a failed allocation becomes bad_alloc.
    throw std::bad_alloc();
}

void release (void* pointer) noexcept
{
    allocationCounter::noteFree (pointer);

   #if defined(__GLIBC__)
    __libc_free (pointer);
   #else
    std::free (pointer);
   #endif
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocate (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocate (size, (std::size_t) alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }

// Every form of delete ignores the size and alignment arguments, because each block came from the
// malloc family, which free releases whatever its alignment.
void operator delete (void* pointer) noexcept { release (pointer); }
void operator delete[] (void* pointer) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }

#endif

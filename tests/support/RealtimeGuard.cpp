/*
 * Counts a thread's heap allocations and lock or semaphore waits by standing in for the C library
 * functions that make them. Apart from free, a replaced function first adds to the calling
 * thread's counters, if a guard is alive on that thread, and then hands over to the real
 * implementation. A guard notes the totals when it is made and reports how far they have grown
 * since. It has to be destroyed on the thread that made it, since the counters are thread-local.
 */
#include "RealtimeGuard.h"

#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

// The test programs replace the C library's allocation and locking entry points with these
// counting forwarders, so that anything on the audio path (our code, JUCE, the standard
// library) is seen, not just operator new. Sanitizer builds keep their own interceptors, and
// there the guard counts nothing.

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    #define VIGILA_COUNT_REALTIME_CALLS 0
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
        #define VIGILA_COUNT_REALTIME_CALLS 0
    #endif
#endif

#ifndef VIGILA_COUNT_REALTIME_CALLS
    #define VIGILA_COUNT_REALTIME_CALLS 1
#endif

namespace
{
    // The totals are never reset; they grow only while depth, the number of live guards on the
    // thread, is above zero.
    struct Counters
    {
        int depth = 0;
        int allocations = 0;
        int blockingCalls = 0;
    };

    thread_local Counters counters;
} // namespace

#if VIGILA_COUNT_REALTIME_CALLS
extern "C"
{
    // The allocator is reached by these glibc names and not through dlsym, which may itself
    // allocate and so come back into malloc.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    void countAllocation() noexcept
    {
        if (counters.depth > 0)
            ++counters.allocations;
    }

    void countBlockingCall() noexcept
    {
        if (counters.depth > 0)
            ++counters.blockingCalls;
    }

    // The C library's own definition, looked up on first use: static initialisers elsewhere
    // may lock a mutex before this file's initialisers have run.
    template <typename Function>
    Function nextDefinition (std::atomic<Function>& cache, const char* name) noexcept
    {
        auto function = cache.load (std::memory_order_acquire);

        if (function == nullptr)
        {
            // RTLD_NEXT skips the definition in this program, which would otherwise call itself
            // without end. Two threads arriving together store the same address.
            function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            cache.store (function, std::memory_order_release);
        }

        return function;
    }

    std::atomic<int (*) (pthread_mutex_t*)> realMutexLock;
    std::atomic<int (*) (pthread_rwlock_t*)> realReadLock, realWriteLock;
    std::atomic<int (*) (sem_t*)> realSemWait;
    std::atomic<int (*) (pthread_spinlock_t*)> realSpinLock;
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // Counted whatever the outcome, even when the block can be resized in place.
        countAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        // Counted before the lock is tried, so a free mutex counts just like one that makes the
        // thread wait.
        countBlockingCall();
        return nextDefinition (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        countBlockingCall();
        return nextDefinition (realReadLock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        countBlockingCall();
        return nextDefinition (realWriteLock, "pthread_rwlock_wrlock") (lock);
    }

    int sem_wait (sem_t* semaphore)
    {
        countBlockingCall();
        return nextDefinition (realSemWait, "sem_wait") (semaphore);
    }

    int pthread_spin_lock (pthread_spinlock_t* lock) noexcept
    {
        countBlockingCall();
        return nextDefinition (realSpinLock, "pthread_spin_lock") (lock);
    }
}
#endif

RealtimeGuard::RealtimeGuard() noexcept
    : allocationsAtStart (counters.allocations)
    , blockingCallsAtStart (counters.blockingCalls)
{
    // Raised after the totals are noted. Being a depth and not a flag, it lets an inner guard end
    // without stopping the count for an outer one.
    ++counters.depth;
}

RealtimeGuard::~RealtimeGuard()
{
    --counters.depth;
}

int RealtimeGuard::allocations() const noexcept
{
    // Nested guards see their own spans: if the total was 2 when an inner guard started and is 3
    // now, the inner one reports 1 and an outer one that started at 0 reports 3.
    return counters.allocations - allocationsAtStart;
}

int RealtimeGuard::blockingCalls() const noexcept
{
    return counters.blockingCalls - blockingCallsAtStart;
}

bool RealtimeGuard::isCounting() noexcept
{
    return VIGILA_COUNT_REALTIME_CALLS != 0;
}

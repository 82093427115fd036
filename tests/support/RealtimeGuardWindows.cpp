/*
 * Counts a thread's allocations and blocking calls by putting forwarders in front of the system's
 * functions. Imports are redirected once, and the address of each system function is kept for its
 * forwarder to call. A guard makes the thread's counter block if there is none, notes the totals
 * and raises the depth; forwarders count only on a thread whose block exists and whose depth is
 * above zero. Results are differences from the noted totals, so a guard has to be used and
 * destroyed on the thread that made it.
 */
#include "RealtimeGuard.h"

#include "ImportPatch.h"

#include <windows.h>

#include <atomic>
#include <pthread.h>
#include <semaphore.h>

// Windows' form of the guard. The C runtime's allocation functions and Windows' waiting
// functions are reached through each module's import table, which is pointed at counting
// forwarders (also in the plug-ins the test program loads); the POSIX locks of the thread
// library linked into the test program are wrapped at link time (--wrap), as they are reached
// by direct calls.
//
// The counters are per thread, found through Windows' thread-local slots: the compiler's own
// thread-local variables may allocate on first use, inside malloc.
namespace
{
    struct Counters
    {
        int depth = 0;
        int allocations = 0;
        int blockingCalls = 0;
    };

    // Initialised before importsPatchedAtStart, which stands lower in this file, so the slot
    // exists by the time start-up patching puts the forwarders in place.
    const DWORD countersSlot = TlsAlloc();

    // Null on a thread that has not made a guard. The forwarders use this and not ownCounters,
    // whose new could lead back into a forwarder and recurse.
    Counters* countersOfThisThread() noexcept
    {
        return static_cast<Counters*> (TlsGetValue (countersSlot));
    }

    // For the guard itself, not the forwarders. The block stays in the slot after a guard ends, so
    // the next guard on the thread finds it with its running totals.
    Counters& ownCounters()
    {
        if (auto* counters = countersOfThisThread())
            return *counters;

        // Made before the guard counts, so this allocation is not one of the thread's.
        auto* counters = new Counters();
        TlsSetValue (countersSlot, counters);
        return *counters;
    }

    void countAllocation() noexcept
    {
        // TlsGetValue sets the last error to zero when it succeeds, so the caller's value is kept
        // and put back; code that reads GetLastError later must not see a change made by the
        // counting.
        const auto lastError = GetLastError();

        if (auto* counters = countersOfThisThread(); counters != nullptr && counters->depth > 0)
            ++counters->allocations;

        SetLastError (lastError);
    }

    void countBlockingCall() noexcept
    {
        const auto lastError = GetLastError();

        if (auto* counters = countersOfThisThread(); counters != nullptr && counters->depth > 0)
            ++counters->blockingCalls;

        SetLastError (lastError);
    }

    // A forwarder for each function, keeping the system's own.
    template <auto& system, typename Result, typename... Arguments>
    Result WINAPI countingAllocation (Arguments... arguments)
    {
        // Each system variable gives its own instance of this template, so one body serves
        // functions of different signatures. Counting comes before the call, so a failed
        // allocation counts too.
        countAllocation();
        return system.load() (arguments...);
    }

    template <auto& system, typename Result, typename... Arguments>
    Result WINAPI countingBlockingCall (Arguments... arguments)
    {
        // The arguments are not looked at: a free lock or a wait with a timeout of zero counts
        // like one that blocks.
        countBlockingCall();
        return system.load() (arguments...);
    }

    template <typename Result, typename... Arguments>
    using SystemFunction = std::atomic<Result (WINAPI*) (Arguments...)>;

    SystemFunction<void*, size_t> systemMalloc;
    SystemFunction<void*, size_t, size_t> systemCalloc;
    SystemFunction<void*, void*, size_t> systemRealloc;
    SystemFunction<void*, size_t, size_t> systemAlignedMalloc;
    SystemFunction<LPVOID, HANDLE, DWORD, SIZE_T> systemHeapAlloc;
    SystemFunction<LPVOID, HANDLE, DWORD, LPVOID, SIZE_T> systemHeapReAlloc;
    SystemFunction<void, LPCRITICAL_SECTION> systemEnterCriticalSection;
    SystemFunction<void, PSRWLOCK> systemAcquireSRWLockExclusive;
    SystemFunction<void, PSRWLOCK> systemAcquireSRWLockShared;
    SystemFunction<DWORD, HANDLE, DWORD> systemWaitForSingleObject;
    SystemFunction<DWORD, HANDLE, DWORD, BOOL> systemWaitForSingleObjectEx;
    SystemFunction<DWORD, DWORD, const HANDLE*, BOOL, DWORD> systemWaitForMultipleObjects;
    SystemFunction<BOOL, PCONDITION_VARIABLE, PCRITICAL_SECTION, DWORD> systemSleepConditionVariableCS;
    SystemFunction<BOOL, PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG> systemSleepConditionVariableSRW;

    template <auto& system, auto forwarder>
    void patch (const char* dllName, const char* functionName)
    {
        using Function = typename std::remove_reference_t<decltype (system)>::value_type;
        // The address returned by patchImports is the one the forwarder passes its calls on to.
        // The signature given in SystemFunction has to match the real function, because the casts
        // hide a mismatch from the compiler.
        system = reinterpret_cast<Function> (
            patchImports (dllName, functionName, reinterpret_cast<void*> (forwarder)));
    }

    void patchImportsOnce()
    {
        // A function-local static runs its initialiser once even if several threads arrive
        // together, so the call in each guard's constructor costs next to nothing after the first.
        static const bool patched = []
        {
            patch<systemMalloc, &countingAllocation<systemMalloc, void*, size_t>> ("msvcrt.dll", "malloc");
            patch<systemCalloc, &countingAllocation<systemCalloc, void*, size_t, size_t>> ("msvcrt.dll",
                                                                                           "calloc");
            patch<systemRealloc, &countingAllocation<systemRealloc, void*, void*, size_t>> ("msvcrt.dll",
                                                                                            "realloc");
            patch<systemAlignedMalloc, &countingAllocation<systemAlignedMalloc, void*, size_t, size_t>> (
                "msvcrt.dll",
                "_aligned_malloc");
            // Catches code that takes memory from a Windows heap directly, without the C runtime.
            patch<systemHeapAlloc, &countingAllocation<systemHeapAlloc, LPVOID, HANDLE, DWORD, SIZE_T>> (
                "KERNEL32.dll",
                "HeapAlloc");
            patch<systemHeapReAlloc,
                  &countingAllocation<systemHeapReAlloc, LPVOID, HANDLE, DWORD, LPVOID, SIZE_T>> (
                "KERNEL32.dll",
                "HeapReAlloc");
            patch<systemEnterCriticalSection,
                  &countingBlockingCall<systemEnterCriticalSection, void, LPCRITICAL_SECTION>> (
                "KERNEL32.dll",
                "EnterCriticalSection");
            patch<systemAcquireSRWLockExclusive,
                  &countingBlockingCall<systemAcquireSRWLockExclusive, void, PSRWLOCK>> (
                "KERNEL32.dll",
                "AcquireSRWLockExclusive");
            patch<systemAcquireSRWLockShared,
                  &countingBlockingCall<systemAcquireSRWLockShared, void, PSRWLOCK>> ("KERNEL32.dll",
                                                                                      "AcquireSRWLockShared");
            patch<systemWaitForSingleObject,
                  &countingBlockingCall<systemWaitForSingleObject, DWORD, HANDLE, DWORD>> (
                "KERNEL32.dll",
                "WaitForSingleObject");
            patch<systemWaitForSingleObjectEx,
                  &countingBlockingCall<systemWaitForSingleObjectEx, DWORD, HANDLE, DWORD, BOOL>> (
                "KERNEL32.dll",
                "WaitForSingleObjectEx");
            patch<systemWaitForMultipleObjects,
                  &countingBlockingCall<systemWaitForMultipleObjects,
                                        DWORD,
                                        DWORD,
                                        const HANDLE*,
                                        BOOL,
                                        DWORD>> ("KERNEL32.dll", "WaitForMultipleObjects");
            // Sleeping on a condition variable is a wait of its own, with a separate function for
            // each kind of lock that goes with it.
            patch<systemSleepConditionVariableCS,
                  &countingBlockingCall<systemSleepConditionVariableCS,
                                        BOOL,
                                        PCONDITION_VARIABLE,
                                        PCRITICAL_SECTION,
                                        DWORD>> ("KERNEL32.dll", "SleepConditionVariableCS");
            patch<systemSleepConditionVariableSRW,
                  &countingBlockingCall<systemSleepConditionVariableSRW,
                                        BOOL,
                                        PCONDITION_VARIABLE,
                                        PSRWLOCK,
                                        DWORD,
                                        ULONG>> ("KERNEL32.dll", "SleepConditionVariableSRW");
            return true;
        }();
        (void) patched;
    }

    // Made when the program starts, so that allocations before the first guard go to the system.
    const bool importsPatchedAtStart = (patchImportsOnce(), true);
} // namespace

extern "C"
{
    // With --wrap, the linker sends calls to pthread_mutex_lock to __wrap_pthread_mutex_lock and
    // resolves __real_pthread_mutex_lock to the library's own function. The prefixes and the C
    // linkage have to stay exactly so, and each function needs its own --wrap option.
    int __real_pthread_mutex_lock (pthread_mutex_t*);
    int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
    int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
    int __real_sem_wait (sem_t*);
    int __real_pthread_spin_lock (pthread_spinlock_t*);

    int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        countBlockingCall();
        return __real_pthread_mutex_lock (mutex);
    }

    int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        countBlockingCall();
        return __real_pthread_rwlock_rdlock (lock);
    }

    int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        countBlockingCall();
        return __real_pthread_rwlock_wrlock (lock);
    }

    int __wrap_sem_wait (sem_t* semaphore)
    {
        countBlockingCall();
        return __real_sem_wait (semaphore);
    }

    int __wrap_pthread_spin_lock (pthread_spinlock_t* lock)
    {
        countBlockingCall();
        return __real_pthread_spin_lock (lock);
    }
}

RealtimeGuard::RealtimeGuard() noexcept
    : allocationsAtStart (0)
    , blockingCallsAtStart (0)
{
    // Modules loaded since the start are patched as they load.
    patchImportsOnce();
    // The order matters: a new block is allocated while the slot is still empty, the totals are
    // read next, and only then does the depth rise, so nothing this constructor does is counted as
    // its own.
    auto& counters = ownCounters();
    allocationsAtStart = counters.allocations;
    blockingCallsAtStart = counters.blockingCalls;
    ++counters.depth;
}

RealtimeGuard::~RealtimeGuard()
{
    // Reaches zero when the outermost guard on the thread ends; until then counting goes on for
    // the outer ones.
    --ownCounters().depth;
}

int RealtimeGuard::allocations() const noexcept
{
    return ownCounters().allocations - allocationsAtStart;
}

int RealtimeGuard::blockingCalls() const noexcept
{
    return ownCounters().blockingCalls - blockingCallsAtStart;
}

bool RealtimeGuard::isCounting() noexcept
{
    // This form has no sanitizer switch, so the forwarders are part of every build of it.
    return true;
}

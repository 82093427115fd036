#pragma once

// Counts, on the calling thread only, heap allocations and calls that can block on a lock
// (mutexes, read-write locks, semaphores, spin locks) while an instance lives. Tests wrap the
// audio callbacks in one and require zero of each.
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

    int allocations() const noexcept;
    int blockingCalls() const noexcept;

    // False in sanitizer builds, whose own interceptors take the place of the counting ones.
    static bool isCounting() noexcept;

private:
    int allocationsAtStart;
    int blockingCallsAtStart;
};

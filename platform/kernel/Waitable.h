// Objects a thread can wait for, and the waits themselves.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "kernel/KernelObject.h"

namespace tessak::platform {

// One waiting thread's wake-up flag. Waitables wake it when they become signalled; the waiter
// then looks again at every object it waits for.
class Waiter {
public:
    void Wake();
    // Returns false when the deadline passed without a wake-up.
    bool WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline);

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = false;
};

class Waitable : public KernelObject {
public:
    // Takes the signal if the object is signalled (an auto-reset event resets itself here).
    bool TryAcquire();
    // True while signalled, without taking the signal; takes no lock.
    bool IsSignalled() const { return signalled_.load(std::memory_order_seq_cst); }

    void AddWaiter(Waiter* waiter);
    void RemoveWaiter(Waiter* waiter);

protected:
    // Sets or clears the signal and wakes the waiters when it is set.
    void SetSignalled(bool signalled);
    // What taking the signal leaves behind: auto-reset objects clear it, others keep it.
    virtual bool ResetOnAcquire() const { return false; }

private:
    std::mutex mutex_;
    // Set without the lock (see SetSignalled), cleared under it; read without it by waits that
    // spin.
    std::atomic<bool> signalled_{false};
    std::vector<Waiter*> waiters_;
    // How many waiters are registered, read without the lock.
    std::atomic<std::size_t> waiterCount_{0};
};

// A deadline from a timeout in milliseconds; INFINITE gives none.
std::optional<std::chrono::steady_clock::time_point> DeadlineAfter(DWORD milliseconds);

// Waits until one of the objects is signalled (its index) or the deadline passes (nullopt). The
// lowest signalled index wins, as the system's waits do. Before it blocks, it watches the
// objects for the calling thread's spin budget (see SpinBudget.h).
std::optional<std::size_t>
WaitForAny(std::span<Waitable* const> objects,
           std::optional<std::chrono::steady_clock::time_point> deadline);

} // namespace tessak::platform

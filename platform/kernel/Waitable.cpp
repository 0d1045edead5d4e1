#include "kernel/Waitable.h"

#include <algorithm>
#include <thread>

#include "kernel/SpinBudget.h"

namespace tessak::platform {

void Waiter::Wake() {
    std::lock_guard lock(mutex_);
    pending_ = true;
    woken_.notify_one();
}

bool Waiter::WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    if (deadline) {
        if (!woken_.wait_until(lock, *deadline, [this] { return pending_; })) return false;
    } else {
        woken_.wait(lock, [this] { return pending_; });
    }
    pending_ = false;
    return true;
}

// An object that is not signalled is passed over without its lock: a wait looks at each of its
// objects once more, under the lock, before it blocks.
bool Waitable::TryAcquire() {
    if (!IsSignalled()) return false;
    std::lock_guard lock(mutex_);
    if (!signalled_.load(std::memory_order_relaxed)) return false;
    if (ResetOnAcquire()) signalled_.store(false, std::memory_order_relaxed);
    return true;
}

void Waitable::AddWaiter(Waiter* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
    waiterCount_.fetch_add(1, std::memory_order_seq_cst);
}

void Waitable::RemoveWaiter(Waiter* waiter) {
    std::lock_guard lock(mutex_);
    std::erase(waiters_, waiter);
    waiterCount_.fetch_sub(1, std::memory_order_relaxed);
}

// A signal is set without the lock when no waiter is registered, as is the rule while the other
// side of a hand-over spins. A waiter registers before it looks at the signal for the last time,
// and the signal is set before the count is read, all in one total order: so either the setter
// sees the waiter and wakes it, or the waiter sees the signal. Waking happens under the object's
// lock, so a waiter that has removed itself is never touched. Setting a signal in between an
// auto-reset object's test and reset under the lock counts as setting it while set.
void Waitable::SetSignalled(bool signalled) {
    if (!signalled) {
        std::lock_guard lock(mutex_);
        signalled_.store(false, std::memory_order_relaxed);
        return;
    }
    signalled_.store(true, std::memory_order_seq_cst);
    if (waiterCount_.load(std::memory_order_seq_cst) == 0) return;
    std::lock_guard lock(mutex_);
    for (Waiter* waiter : waiters_)
        waiter->Wake();
}

std::optional<std::chrono::steady_clock::time_point> DeadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE) return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

namespace {

// Registers one waiter with every object for the length of a wait.
class WaiterRegistration {
public:
    // An object that cannot take the waiter (out of memory) leaves none registered behind.
    WaiterRegistration(std::span<Waitable* const> objects, Waiter* waiter)
        : objects_(objects.first(0)), waiter_(waiter) {
        for (Waitable* object : objects) {
            object->AddWaiter(waiter_);
            objects_ = objects.first(objects_.size() + 1);
        }
    }
    ~WaiterRegistration() {
        for (Waitable* object : objects_)
            object->RemoveWaiter(waiter_);
    }
    WaiterRegistration(const WaiterRegistration&) = delete;
    WaiterRegistration& operator=(const WaiterRegistration&) = delete;

private:
    std::span<Waitable* const> objects_;
    Waiter* waiter_;
};

std::optional<std::size_t> FirstAcquired(std::span<Waitable* const> objects) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->TryAcquire()) return i;
    return std::nullopt;
}

bool AnySignalled(std::span<Waitable* const> objects) {
    for (Waitable* object : objects)
        if (object->IsSignalled()) return true;
    return false;
}

constexpr unsigned kPausingRounds = 64;

// Watches the objects until `end` and takes the first that becomes signalled meanwhile.
std::optional<std::size_t> SpinForAny(std::span<Waitable* const> objects,
                                      SpinBudget::Clock::time_point end) {
    // The first rounds are a few loads and a pause each; after them each round offers the
    // processor to another thread, since the one to answer may be waiting for this very one
    // (woken threads are often put on their waker's processor). The clock is read every few
    // rounds only.
    for (unsigned round = 1;; ++round) {
        if (AnySignalled(objects))
            if (auto index = FirstAcquired(objects)) return index;
        if (round < kPausingRounds)
            RelaxWhileSpinning();
        else
            std::this_thread::yield();
        if (round % 16 == 0 && SpinBudget::Clock::now() >= end) return std::nullopt;
    }
}

std::optional<std::size_t>
BlockForAny(std::span<Waitable* const> objects,
            std::optional<std::chrono::steady_clock::time_point> deadline) {
    Waiter waiter;
    WaiterRegistration registration(objects, &waiter);
    for (;;) {
        if (auto index = FirstAcquired(objects)) return index;
        if (!waiter.WaitUntil(deadline)) return FirstAcquired(objects);
    }
}

} // namespace

std::optional<std::size_t>
WaitForAny(std::span<Waitable* const> objects,
           std::optional<std::chrono::steady_clock::time_point> deadline) {
    // Most waits find an object signalled, or are polls; neither needs a waiter.
    if (auto index = FirstAcquired(objects)) return index;
    const auto start = SpinBudget::Clock::now();
    if (deadline && start >= *deadline) return std::nullopt;
    SpinBudget& budget = SpinBudget::Current();
    const auto spinEnd = start + budget.Allowance();
    auto index = SpinForAny(objects, deadline ? std::min(spinEnd, *deadline) : spinEnd);
    if (!index && (!deadline || spinEnd < *deadline)) index = BlockForAny(objects, deadline);
    budget.Observe(SpinBudget::Clock::now() - start);
    return index;
}

} // namespace tessak::platform

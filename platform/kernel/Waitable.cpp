#include "kernel/Waitable.h"

#include <algorithm>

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

bool Waitable::TryAcquire() {
    std::lock_guard lock(mutex_);
    if (!signalled_) return false;
    if (ResetOnAcquire()) signalled_ = false;
    return true;
}

bool Waitable::IsSignalled() {
    std::lock_guard lock(mutex_);
    return signalled_;
}

void Waitable::AddWaiter(Waiter* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
}

void Waitable::RemoveWaiter(Waiter* waiter) {
    std::lock_guard lock(mutex_);
    std::erase(waiters_, waiter);
}

// Waking happens under the object's lock, so a waiter that has removed itself is never touched.
void Waitable::SetSignalled(bool signalled) {
    std::lock_guard lock(mutex_);
    signalled_ = signalled;
    if (signalled)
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

} // namespace

std::optional<std::size_t>
WaitForAny(std::span<Waitable* const> objects,
           std::optional<std::chrono::steady_clock::time_point> deadline) {
    // Most waits find an object signalled, or are polls; neither needs a waiter.
    if (auto index = FirstAcquired(objects)) return index;
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return std::nullopt;
    Waiter waiter;
    WaiterRegistration registration(objects, &waiter);
    for (;;) {
        if (auto index = FirstAcquired(objects)) return index;
        if (!waiter.WaitUntil(deadline)) return FirstAcquired(objects);
    }
}

} // namespace tessak::platform

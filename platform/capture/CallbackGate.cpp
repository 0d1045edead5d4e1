/*
 * Passes one busy flag between callers; each Enter that returned true needs one Leave.
 */
#include "capture/CallbackGate.h"

namespace tessak::platform {

bool CallbackGate::Enter(const std::atomic<bool>& stopping) {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [&] { return !busy_ || stopping; });
    if (stopping) return false;
    busy_ = true;
    return true;
}

void CallbackGate::Leave() {
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    free_.notify_all();
}

void CallbackGate::Wake() {
    // The lock keeps this notification from slipping between a waiter's check of its stopping flag
    // and its sleep.
    std::lock_guard lock(mutex_);
    free_.notify_all();
}

} // namespace tessak::platform

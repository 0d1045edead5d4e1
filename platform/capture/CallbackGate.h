// Lets one frame callback of a capture window run at a time, across the window's streams.
// A stream started from within a frame handler (Stop, then Start) has a thread of its own
// while the old thread still waits for that handler; the new thread's frames wait here until
// the handler has returned, so the frame the handler reads is not overwritten under it.
//
// No lock is held while a callback runs: the gate is a flag, and a waiter also leaves when its
// stream is stopped, so stopping the new stream from within the same handler cannot dead-lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tessak::platform {

class CallbackGate {
public:
    // Waits until no callback runs, then marks one running; false when `stopping` was set
    // first (and Wake was called after it).
    bool Enter(const std::atomic<bool>& stopping);
    void Leave();
    // A waiter looks at its `stopping` flag again.
    void Wake();

private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool busy_ = false;
};

} // namespace tessak::platform

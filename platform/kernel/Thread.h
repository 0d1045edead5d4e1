#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "kernel/Waitable.h"

namespace tessak::platform {

// A thread started by CreateThread: signalled once its start routine has returned.
class ThreadObject : public Waitable {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended);

    // Starts or resumes the thread; returns the previous suspend count.
    DWORD Resume();
    DWORD ExitCode() const { return exitCode_.load(); }
    DWORD Id() const { return id_.load(); }
    // Runs on the new thread, which holds its own reference, so a closed handle is harmless.
    void Run();
    // Signals the object; called as the thread's last act, after its thread-local objects.
    void MarkEnded();

private:
    LPTHREAD_START_ROUTINE start_;
    LPVOID parameter_;
    std::mutex mutex_;
    std::condition_variable resumed_;
    bool suspended_;
    std::atomic<DWORD> exitCode_{STILL_ACTIVE};
    std::atomic<DWORD> id_{0};
};

} // namespace tessak::platform

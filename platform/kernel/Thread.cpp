#include "kernel/Thread.h"

#include <chrono>
#include <thread>

#include "kernel/CallBoundary.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

// Signals the thread object only once the thread has also destroyed its thread-local objects
// (made after this one, so destroyed before it), as the system signals a thread after it has
// fully ended: a waiter never sees what those destructors still tear down, such as the
// thread's windows.
class EndSignal {
public:
    std::shared_ptr<ThreadObject> object;
    ~EndSignal() {
        if (object) object->MarkEnded();
    }
};

} // namespace

ThreadObject::ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
    : start_(start), parameter_(parameter), suspended_(suspended) {}

DWORD ThreadObject::Resume() {
    std::lock_guard lock(mutex_);
    const DWORD previous = suspended_ ? 1 : 0;
    suspended_ = false;
    resumed_.notify_all();
    return previous;
}

void ThreadObject::Run() {
    id_ = GetCurrentThreadId();
    {
        std::unique_lock lock(mutex_);
        resumed_.wait(lock, [this] { return !suspended_; });
    }
    exitCode_ = start_(parameter_);
}

void ThreadObject::MarkEnded() {
    SetSignalled(true);
}

} // namespace tessak::platform

using tessak::platform::ThreadObject;

// The handle comes first, so that a thread once started always has one to be waited on.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
    using namespace tessak::platform;
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Guarded<HANDLE>(nullptr, [&]() -> HANDLE {
        auto object =
            std::make_shared<ThreadObject>(start, parameter, (flags & CREATE_SUSPENDED) != 0);
        const HANDLE handle = AddHandle(object);
        if (!handle) return nullptr;
        const bool started = Guarded(false, [&] {
            std::thread([object] {
                thread_local EndSignal end;
                end.object = object;
                object->Run();
            }).detach();
            return true;
        });
        if (!started) {
            const DWORD error = GetLastError();
            RemoveHandle(handle);
            SetLastError(error);
            return nullptr;
        }
        // The id is known once the thread runs; wait briefly for it only when the caller asks.
        if (threadId) {
            while (object->Id() == 0)
                std::this_thread::yield();
            *threadId = object->Id();
        }
        return handle;
    });
}

DWORD ResumeThread(HANDLE thread) {
    auto object = tessak::platform::LookupHandleAs<ThreadObject>(thread);
    if (!object) return static_cast<DWORD>(-1);
    return object->Resume();
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = tessak::platform::LookupHandleAs<ThreadObject>(thread);
    if (!object || !exitCode) return FALSE;
    *exitCode = object->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId() {
    static std::atomic<DWORD> next{1};
    thread_local const DWORD id = next.fetch_add(1);
    return id;
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

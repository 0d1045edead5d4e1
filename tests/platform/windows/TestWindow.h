// A window class for tests: each window reports its messages to a Handler given at creation.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessak/platform/windows.h"

namespace testing_windows {

// Windows keep a plain pointer to their handler, so it must outlive them. The mutex guards only
// seen_, which lets one thread ask Saw while another handles messages.
class Handler {
public:
    using Reaction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
    explicit Handler(Reaction react = {}) : react_(std::move(react)) {}

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        {
            // Released before the reaction and the default procedure run, since either can bring
            // another message into Handle on the same thread. DefWindowProcA answers WM_CLOSE by
            // destroying the window, for one, and the resulting WM_DESTROY would block on a mutex
            // still held.
            std::lock_guard lock(mutex_);
            seen_.emplace_back(window, message);
        }
        // Any value, 0 included, is the final answer; only nullopt passes the message on to
        // DefWindowProcA.
        if (react_)
            if (auto result = react_(window, message, wParam, lParam)) return *result;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // The messages seen so far, optionally only those of one number.
    std::vector<std::pair<HWND, UINT>> Seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    bool Saw(UINT message) const {
        std::lock_guard lock(mutex_);
        for (const auto& [window, seen] : seen_)
            if (seen == message) return true;
        return false;
    }

private:
    Reaction react_;
    mutable std::mutex mutex_;
    std::vector<std::pair<HWND, UINT>> seen_;
};

inline LRESULT CALLBACK TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the last argument of CreateWindowExA, the handler. It is stored before
    // the lookup below, so the handler sees this message too.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Covers messages that arrive before WM_NCCREATE and windows created without a handler.
    if (!handler) return DefWindowProcA(window, message, wParam, lParam);
    return handler->Handle(window, message, wParam, lParam);
}

inline constexpr const char* kClassName = "TessakTestWindow";

inline void RegisterTestClass(HBRUSH background = nullptr, int extraBytes = 0) {
    // Only the first call in the process registers the class, and later arguments are ignored. As
    // CreateTestWindow calls this with the defaults, a background or extra bytes must be requested
    // before the first window.
    static std::once_flag once;
    std::call_once(once, [&] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestProcedure;
        windowClass.cbWndExtra = extraBytes;
        windowClass.hbrBackground = background;
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass);
    });
}

// rect holds edges, not a size: {10, 20, 110, 70} gives a 100 by 50 window at 10, 20. Only
// kClassName is registered here; another className must already exist.
inline HWND CreateTestWindow(Handler* handler, DWORD style = WS_POPUP, HWND parent = nullptr,
                             RECT rect = {0, 0, 100, 50}, DWORD exStyle = 0, int id = 0,
                             const char* className = kClassName) {
    RegisterTestClass();
    return CreateWindowExA(exStyle, className, "test", style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, handler);
}

// Runs a thread function through the platform's own threads, so that ending it behaves like
// any thread of a program.
class PlatformThread {
public:
    explicit PlatformThread(std::function<void()> body) : body_(std::move(body)) {
        // Started in the constructor's body, when all members are initialized, because the new
        // thread may call body_ before CreateThread returns.
        handle_ = CreateThread(nullptr, 0, &PlatformThread::Run, this, 0, &id_);
    }
    ~PlatformThread() {
        Join();
        CloseHandle(handle_);
    }
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;
    // Waits (with a deadline, so a hang fails the test) for the thread to end.
    bool Join(DWORD milliseconds = 10000) {
        // An ended thread's handle stays signaled, so the destructor's Join returns at once after
        // an earlier successful one.
        return WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
    }
    HANDLE Handle() const { return handle_; }
    DWORD Id() const { return id_; }

private:
    static DWORD Run(LPVOID self) {
        static_cast<PlatformThread*>(self)->body_();
        return 0;
    }
    std::function<void()> body_;
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
};

// A manual-reset event that closes itself.
class TestEvent {
public:
    // Starts unset and stays set after Set, so a Wait that begins late still succeeds and one
    // event can release several threads.
    TestEvent() : handle_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~TestEvent() { CloseHandle(handle_); }
    TestEvent(const TestEvent&) = delete;
    TestEvent& operator=(const TestEvent&) = delete;
    void Set() { SetEvent(handle_); }
    bool Wait(DWORD milliseconds = 10000) {
        return WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
    }
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

// Pumps the calling thread's messages until WM_QUIT.
inline void RunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
}

} // namespace testing_windows

// What the capture tests share: a message pump with a deadline, and a client window whose
// procedure hands every message to a function of the test.
#pragma once

#include <chrono>
#include <functional>

#include "tessak/platform/windows.h"

namespace capture_testing {

// Pumps the calling thread's messages (posted and sent) until `done` holds; false when the
// deadline passes first, so a hang fails the test. `posted` sees each posted message before it
// is dispatched.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20),
                      const std::function<void(const MSG&)>& posted = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    MSG msg;
    for (;;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (posted) posted(msg);
            DispatchMessageA(&msg);
        }
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

// A top-level window of the test's thread; messages the function does not take (it returns
// false) go to DefWindowProcA.
class ClientWindow {
public:
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit ClientWindow(Handler handler = {}) : handler_(std::move(handler)) {
        static const bool registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = &Procedure;
            windowClass.lpszClassName = "capture test client";
            return RegisterClassA(&windowClass) != 0;
        }();
        (void)registered;
        window_ = CreateWindowExA(0, "capture test client", "client", WS_POPUP, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, this);
    }
    ~ClientWindow() {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    HWND Handle() const { return window_; }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<ClientWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && self->handler_ && self->handler_(message, wParam, lParam)) return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    Handler handler_;
    HWND window_ = nullptr;
};

} // namespace capture_testing

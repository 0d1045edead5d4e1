// What the control tests share: a visible parent to put controls in, the pump that hands the
// thread's messages to it the way a dialog's loop does, and clicks aimed at a control.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "resources/LibraryResources.h"
#include "tessak/platform/windows.h"

namespace controls_test {

// Handles every message waiting for the thread, the dialog's keys first.
inline void Pump(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &msg)) DispatchMessageA(&msg);
}

inline std::string TextOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A point of a control in its top-level window's client coordinates, `dx`, `dy` in from the
// control's top-left corner (its middle when negative).
inline POINT PointIn(HWND top, HWND control, int dx = -1, int dy = -1) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT at{dx < 0 ? (rect.left + rect.right) / 2 : rect.left + dx,
             dy < 0 ? (rect.top + rect.bottom) / 2 : rect.top + dy};
    ScreenToClient(top, &at);
    return at;
}

inline void Click(HWND top, HWND control, int dx = -1, int dy = -1) {
    tessak::platform::DeliverClick(top, PointIn(top, control, dx, dy));
    Pump(top);
}

// A shown dialog from one of the library's templates, destroyed with the object; its
// notifications are recorded.
class LibraryDialog {
public:
    explicit LibraryDialog(WORD id) {
        window_ = CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(id), nullptr,
                                     &LibraryDialog::Procedure, reinterpret_cast<LPARAM>(this));
        EXPECT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
        Pump(window_);
    }
    ~LibraryDialog() {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    LibraryDialog(const LibraryDialog&) = delete;
    LibraryDialog& operator=(const LibraryDialog&) = delete;

    HWND Window() const { return window_; }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    // WM_COMMAND's id and code, in order.
    std::vector<std::pair<int, int>> commands;

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<LibraryDialog*>(GetWindowLongPtrA(window, DWLP_USER));
        if (message == WM_COMMAND && self)
            self->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return message == WM_INITDIALOG;
    }
    HWND window_ = nullptr;
};

// A shown window of the dialog class with controls made in it by hand.
class ControlParent {
public:
    ControlParent() {
        window_ = CreateWindowExA(0, WC_DIALOG, "controls", WS_POPUP | WS_CAPTION, 100, 100, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(window_, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&Procedure));
        SetWindowLongPtrA(window_, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(window_, SW_SHOW);
    }
    ~ControlParent() { DestroyWindow(window_); }
    ControlParent(const ControlParent&) = delete;
    ControlParent& operator=(const ControlParent&) = delete;

    HWND Add(LPCSTR className, LPCSTR text, DWORD style, RECT r, int id) {
        HWND control =
            CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        EXPECT_NE(control, nullptr) << className;
        Pump(window_);
        return control;
    }
    HWND Window() const { return window_; }
    int Count(int id, int code) const {
        int n = 0;
        for (const auto& [i, c] : commands)
            n += i == id && c == code;
        return n;
    }
    std::vector<std::pair<int, int>> commands;

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
        auto* self = reinterpret_cast<ControlParent*>(GetWindowLongPtrA(window, DWLP_USER));
        if (message == WM_COMMAND && self)
            self->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    }
    HWND window_ = nullptr;
};

// Ends a modal dialog that is still up after a deadline, so that a test that goes wrong fails
// rather than waits for ever.
class ModalWatchdog {
public:
    static constexpr INT_PTR kTimedOut = -77;
    ModalWatchdog() = default;
    ~ModalWatchdog() { Stop(); }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    void Watch(HWND dialog) {
        thread_ = std::thread([this, dialog] {
            std::unique_lock lock(mutex_);
            if (!stopped_.wait_for(lock, std::chrono::seconds(20), [this] { return stop_; }))
                EndDialog(dialog, kTimedOut);
        });
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace controls_test

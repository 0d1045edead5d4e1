// One window: what the window layer keeps of it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "drawing/Surface.h"
#include "kernel/ThreadCheck.h"
#include "tessak/platform/winuser.h"
#include "windows/WindowClass.h"

class CWnd;

namespace tessak::platform {

class MessageQueue;

enum class WindowState { Alive, Destroying, Destroyed };

struct Window {
    // Fixed at creation.
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<MessageQueue> queue;
    std::shared_ptr<const WindowClass> windowClass;
    HMENU menu = nullptr; // a top-level window's menu, which is destroyed with the window

    // Guarded by the window table's lock. `state` is written only by the owning thread, which
    // may therefore read it without the lock.
    WindowState state = WindowState::Alive;
    // Also read without the lock by the owning thread, which calls it.
    std::atomic<WNDPROC> procedure{nullptr};
    // The framework object attached to the window; see WindowObject.h.
    std::atomic<CWnd*> object{nullptr};
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{}; // a child's in its parent's client coordinates, any other in screen ones
    std::string text;
    HWND parent = nullptr;      // a child's parent or an owned window's owner
    std::vector<HWND> children; // WS_CHILD windows only, topmost first
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    HFONT font = nullptr;   // what WM_SETFONT gave it (the window does not own it)
    RECT invalid{};         // the area waiting for WM_PAINT; empty when none
    bool announced = false; // the display back end knows of it (once creation has succeeded)
    bool eraseNeeded = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsDialogClass() const { return windowClass && windowClass->name == kDialogClassName; }

    // The window's pixels: the owning thread's alone.
    Surface& OwnSurface() {
        CheckOwningThread(threadId, "a window's surface");
        return surface_;
    }
    const Surface& OwnSurface() const {
        CheckOwningThread(threadId, "a window's surface");
        return surface_;
    }

private:
    Surface surface_;
};

} // namespace tessak::platform

/*
 * Creates an unshown popup window and forwards its messages from WM_APP upwards to a
 * std::function. The handler runs inside message dispatch, on the thread that created the window,
 * so that thread has to pump messages and also destroy the object.
 */
#include "MessageWindow.h"

#include <stdexcept>

namespace tessak::python {

namespace {

constexpr const char* kClassName = "tessak python listener";

void RegisterOnce() {
    // The static's initializer runs once, even with several threads; a failed registration is
    // remembered, and every later call throws.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) throw std::runtime_error("tessak: cannot register the listener window class");
}

} // namespace

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)) {
    RegisterOnce();
    window_ = CreateWindowExA(0, kClassName, kClassName, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              nullptr, nullptr);
    if (!window_) throw std::runtime_error("tessak: cannot create a listener window");
    // The object pointer goes in before the procedure is switched, so Procedure finds it from its
    // first message on. Until then DefWindowProcA serves the window.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

MessageWindow::~MessageWindow() {
    DestroyWindow(window_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self || message < WM_APP) return DefWindowProcA(window, message, wParam, lParam);
    self->handler_(message, wParam, lParam);
    return 0;
}

} // namespace tessak::python

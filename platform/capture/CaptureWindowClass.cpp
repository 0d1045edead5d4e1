// capCreateCaptureWindowA: the capture window class, registered on first use, whose procedure
// hands WM_CAP_ messages to the window's CaptureWindow.
#include <mutex>

#include "capture/CaptureRecord.h"
#include "capture/CaptureWindow.h"

namespace tessak::platform {
namespace {

constexpr char kClassName[] = "tessak capture window";

// Null until WM_NCCREATE has stored the state and again after WM_NCDESTROY.
CaptureWindow* StateOf(HWND window) {
    return reinterpret_cast<CaptureWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Messages that arrive earlier, such as WM_GETMINMAXINFO, find no state and go to
    // DefWindowProcA.
    case WM_NCCREATE:
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(new CaptureWindow(window)));
        break;
    // Streaming ends here, while the window handle is still valid. The state object stays, because
    // more messages can come before WM_NCDESTROY.
    case WM_DESTROY:
        if (CaptureWindow* state = StateOf(window)) state->Destroy();
        break;
    case WM_NCDESTROY:
        delete StateOf(window);
        // Cleared so that StateOf gives null and not a pointer to the deleted object.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default:
        if (CaptureWindow* state = StateOf(window)) {
            LRESULT result = 0;
            if (state->Handle(message, wParam, lParam, result)) return result;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterCaptureWindowClass() {
    static std::once_flag once;
    static bool registered = false;
    // Callers on other threads wait for the first one to finish. A failed registration is
    // remembered and not tried again, because the lambda returns normally.
    std::call_once(once, [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &CaptureWindowProc;
        windowClass.lpszClassName = kClassName;
        registered = RegisterClassA(&windowClass) != 0;
    });
    return registered;
}

} // namespace
} // namespace tessak::platform

HWND capCreateCaptureWindowA(LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                             HWND parent, int id) {
    using namespace tessak::platform;
    if (!RegisterCaptureWindowClass()) return nullptr;
    // A child window carries its id in the menu argument.
    const HMENU menu =
        (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
    // CaptureWindowProc already runs inside this call, so the CaptureWindow exists by the time the
    // handle comes back.
    HWND window = CreateWindowExA(0, kClassName, windowName ? windowName : "", style, x, y, width,
                                  height, parent, menu, nullptr, nullptr);
    if (window) {
        RecordCaptureEvent("window");
        UpdateCaptureRecord([](CaptureRecord& record) { ++record.windowsCreated; });
    }
    return window;
}

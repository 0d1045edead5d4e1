// capCreateCaptureWindowA: the capture window class, registered on first use, whose procedure
// hands WM_CAP_ messages to the window's CaptureWindow.
#include "capture/CaptureRecord.h"
#include "capture/CaptureWindow.h"
#include "kernel/CallBoundary.h"
#include "windows/WindowClass.h"

namespace tessak::platform {
namespace {

constexpr char kClassName[] = "tessak capture window";

// Null until WM_NCCREATE has stored the state and again after WM_NCDESTROY has cleared it, so
// callers test the result, and messages outside that span get default handling.
CaptureWindow* StateOf(HWND window) {
    return reinterpret_cast<CaptureWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Memory running out answers 0, which fails WM_NCCREATE and so the creation.
LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded<LRESULT>(0, [&]() -> LRESULT {
        switch (message) {
        case WM_NCCREATE:
            // From here the window owns its CaptureWindow, until WM_NCDESTROY deletes it. Breaking
            // out to DefWindowProcA, rather than returning 0, lets the creation go on.
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(new CaptureWindow(window)));
            break;
        case WM_DESTROY:
            // Only the streaming and the driver end here. The state object stays, because messages
            // can still arrive between WM_DESTROY and WM_NCDESTROY and are handed to it.
            if (CaptureWindow* state = StateOf(window)) state->Destroy();
            break;
        case WM_NCDESTROY:
            delete StateOf(window);
            // Cleared so that a later StateOf yields null instead of the deleted object.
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
    });
}

bool RegisterCaptureWindowClass() {
    // Static, so that every call goes through the same registration object.
    static WindowClassRegistration registration;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CaptureWindowProc;
    windowClass.lpszClassName = kClassName;
    return registration.Ensure(windowClass);
}

} // namespace
} // namespace tessak::platform

HWND capCreateCaptureWindowA(LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                             HWND parent, int id) {
    return tessak::platform::Guarded<HWND>(nullptr, [&]() -> HWND {
        using namespace tessak::platform;
        if (!RegisterCaptureWindowClass()) return nullptr;
        // A child window carries its id in the menu argument.
        const HMENU menu =
            (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
        HWND window = CreateWindowExA(0, kClassName, windowName ? windowName : "", style, x, y,
                                      width, height, parent, menu, nullptr, nullptr);
        if (window) {
            // Reached only when creation succeeded, so a failed call leaves no trace in the
            // record. The event and the count are written under separate locks, so a reader in
            // between can see the event before the count rises.
            RecordCaptureEvent("window");
            UpdateCaptureRecord([](CaptureRecord& record) { ++record.windowsCreated; });
        }
        return window;
    });
}

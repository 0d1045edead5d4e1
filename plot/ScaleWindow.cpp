/*
 * Gives a scale its own popup window and paints it through the painter it was built with. Open
 * registers the window class when needed, creates the window or moves the existing one, and paints
 * it before returning. Creation passes the object's address, which Procedure stores in the window
 * and uses for later WM_PAINT messages, so the object must stay at one address while its window
 * exists.
 */
#include "plot/ScaleWindow.h"

#include <atomic>

#include "tessak/ScaledChart.h"

namespace tessak {
namespace {

constexpr const char* kClassName = "TessakChartScale";

// Registered by the first call that succeeds: one that fails (memory running out) leaves the
// next to try again rather than keep the failure for good.
bool RegisterScaleClass(WNDPROC procedure) {
    static std::atomic<bool> registered{false};
    if (registered.load(std::memory_order_acquire)) return true;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hbrBackground = CreateSolidBrush(ScaledChart::kBackground);
    windowClass.lpszClassName = kClassName;
    // Two threads may both get this far; the one that comes second finds the class already there,
    // which counts as success.
    if (!RegisterClassA(&windowClass)) {
        // Read before DeleteObject, which could change the last error.
        const DWORD error = GetLastError();
        DeleteObject(windowClass.hbrBackground); // a class already there keeps its own brush
        if (error != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    registered.store(true, std::memory_order_release);
    return true;
}

} // namespace

ScaleWindow::~ScaleWindow() {
    if (window_) DestroyWindow(window_);
}

bool ScaleWindow::Open(const RECT& place) {
    if (!RegisterScaleClass(&ScaleWindow::Procedure)) return false;
    if (!window_)
        window_ = CreateWindowExA(0, kClassName, "", WS_POPUP, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, nullptr,
                                  nullptr, nullptr, this);
    else
        SetWindowPos(window_, HWND_TOP, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOACTIVATE);
    if (!window_) return false;
    ShowWindow(window_, SW_SHOWNA);
    InvalidateRect(window_, nullptr, TRUE);
    // Sends the WM_PAINT at once, so the painter runs inside Open and whatever it reads must be
    // ready beforehand.
    UpdateWindow(window_);
    return true;
}

void ScaleWindow::Hide() {
    if (window_) ShowWindow(window_, SW_HIDE);
}

LRESULT CALLBACK ScaleWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the pointer given to CreateWindowExA. A message that arrives earlier
    // finds no object and goes to DefWindowProcA.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<ScaleWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_PAINT && self) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        self->PaintInto(dc, client);
        // BeginPaint and EndPaint frame the painting even if nothing is drawn: without them the
        // area stays invalid and WM_PAINT keeps coming.
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace tessak

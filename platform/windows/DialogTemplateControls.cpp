// The predefined control classes that dialog templates name: STATIC, BUTTON, EDIT and
// msctls_progress32. The layer draws no text, so each control keeps its text as its window
// text and paints only its face: a static rectangle in its colour, a button and an edit box in
// their system colours, a progress bar as a filled part of its width.
#include <algorithm>

#include "tessak/platform/resources.h"
#include "tessak/platform/wingdi.h"
#include "tessak/platform/winuser.h"

namespace {

HBRUSH SystemBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1));
}

// Paints the whole client area with one brush.
void PaintFace(HWND window, HBRUSH brush) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    if (dc != nullptr && brush != nullptr) FillRect(dc, &client, brush);
    EndPaint(window, &paint);
}

// A static control's face: the rectangle styles fill it; a text static shows the dialog colour.
HBRUSH StaticBrush(DWORD style) {
    switch (style & 0x1F) {
    case SS_BLACKRECT:
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    case SS_GRAYRECT:
        return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    case SS_WHITERECT:
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    default:
        return SystemBrush(COLOR_BTNFACE);
    }
}

// Every control paints its face as soon as it exists.
LRESULT Created(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    return 0;
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return Created(window);
    if (message == WM_PAINT) {
        PaintFace(window, StaticBrush(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE))));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A click tells the parent, as BN_CLICKED in WM_COMMAND.
LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Created(window);
    case WM_PAINT:
        PaintFace(window, SystemBrush(COLOR_BTNFACE));
        return 0;
    case WM_LBUTTONUP:
        SendMessageA(GetParent(window), WM_COMMAND,
                     MAKELONG(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Created(window);
    case WM_PAINT:
        PaintFace(window, SystemBrush(COLOR_WINDOW));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The progress bar keeps its range, position and step in its window's extra values.
enum ProgressValue { kLow, kHigh, kPosition, kStep, kProgressValues };

LONG_PTR ProgressGet(HWND window, ProgressValue value) {
    return GetWindowLongPtrA(window, value * static_cast<int>(sizeof(LONG_PTR)));
}

LONG_PTR ProgressSet(HWND window, ProgressValue value, LONG_PTR to) {
    return SetWindowLongPtrA(window, value * static_cast<int>(sizeof(LONG_PTR)), to);
}

// Moves the position (clamped to the range) and returns the one before.
LRESULT ProgressMoveTo(HWND window, LONG_PTR position) {
    const LONG_PTR low = ProgressGet(window, kLow), high = ProgressGet(window, kHigh);
    const LONG_PTR before = ProgressSet(window, kPosition, std::clamp(position, low, high));
    InvalidateRect(window, nullptr, FALSE);
    return before;
}

void ProgressPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const LONG_PTR low = ProgressGet(window, kLow), high = ProgressGet(window, kHigh);
    const LONG_PTR done = ProgressGet(window, kPosition) - low;
    RECT bar = client;
    bar.right = high > low ? static_cast<LONG>(client.right * done / (high - low)) : 0;
    RECT rest = client;
    rest.left = bar.right;
    FillRect(dc, &rest, SystemBrush(COLOR_BTNFACE));
    FillRect(dc, &bar, SystemBrush(COLOR_ACTIVECAPTION));
    EndPaint(window, &paint);
}

LRESULT ProgressMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        const LRESULT before = MAKELONG(static_cast<WORD>(ProgressGet(window, kLow)),
                                        static_cast<WORD>(ProgressGet(window, kHigh)));
        ProgressSet(window, kLow, static_cast<SHORT>(LOWORD(lParam)));
        ProgressSet(window, kHigh, static_cast<SHORT>(HIWORD(lParam)));
        ProgressMoveTo(window, ProgressGet(window, kPosition));
        return before;
    }
    case PBM_SETPOS:
        return ProgressMoveTo(window, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return ProgressMoveTo(window, ProgressGet(window, kPosition) + static_cast<int>(wParam));
    case PBM_SETSTEP:
        return ProgressSet(window, kStep, static_cast<int>(wParam));
    case PBM_STEPIT:
        return ProgressMoveTo(window, ProgressGet(window, kPosition) + ProgressGet(window, kStep));
    case PBM_GETPOS:
        return ProgressGet(window, kPosition);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A new bar runs from 0 to 100 in steps of 10, as the system's does.
LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        ProgressSet(window, kHigh, 100);
        ProgressSet(window, kStep, 10);
        return Created(window);
    case WM_PAINT:
        ProgressPaint(window);
        return 0;
    default:
        return ProgressMessage(window, message, wParam, lParam);
    }
}

ATOM RegisterControl(LPCSTR name, WNDPROC procedure, int extraValues) {
    WNDCLASSA control{};
    control.style = CS_GLOBALCLASS | CS_PARENTDC;
    control.lpfnWndProc = procedure;
    control.cbWndExtra = extraValues * static_cast<int>(sizeof(LONG_PTR));
    control.hbrBackground = SystemBrush(COLOR_BTNFACE);
    control.lpszClassName = name;
    return RegisterClassA(&control);
}

bool RegisterControls() {
    RegisterControl("STATIC", StaticProc, 0);
    RegisterControl("BUTTON", ButtonProc, 0);
    RegisterControl("EDIT", EditProc, 0);
    RegisterControl("msctls_progress32", ProgressProc, kProgressValues);
    return true;
}

// The control classes exist as soon as the layer is loaded, as the system's do.
[[maybe_unused]] const bool controlsRegistered = RegisterControls();

} // namespace

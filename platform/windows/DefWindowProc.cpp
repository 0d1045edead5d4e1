// What a window does with a message its procedure passes on.
#include "drawing/GdiObjects.h"
#include "kernel/CallBoundary.h"
#include "tessak/platform/wingdi.h"
#include "windows/Geometry.h"
#include "windows/WindowText.h"

namespace tp = tessak::platform;

namespace {

LRESULT OnNcCreate(HWND window, LPARAM lParam) {
    // The message carries the creation structure in lParam; without one, or without a name, the
    // stored text is left alone.
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // A numeric name (a control's icon id, say) is no caption.
    if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
        tp::StoreText(window, create->lpszName);
    return TRUE;
}

LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint{};
    // Nothing is drawn here, but the begin and end pair validates the update region, so the same
    // area does not keep asking for WM_PAINT.
    if (BeginPaint(window, &paint)) EndPaint(window, &paint);
    return 0;
}

LRESULT OnEraseBackground(HWND window, WPARAM wParam) {
    auto found = tp::LookupWindow(window);
    if (!found) return 0;
    const HBRUSH brush = found->windowClass->info.hbrBackground;
    // Zero tells the sender that the background is still unerased, as when the class has no usable
    // brush.
    if (!tp::BrushColour(brush)) return 0;
    RECT area{};
    GetUpdateRect(window, &area, FALSE);
    // An erase that arrives with no update region covers the whole client area instead.
    if (IsRectEmpty(&area)) GetClientRect(window, &area);
    FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
    return 1;
}

// Turns a position change into the WM_MOVE (client origin in the parent's client coordinates)
// and WM_SIZE (client size) that most procedures react to.
LRESULT OnWindowPosChanged(HWND window, LPARAM lParam) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!pos) return 0;
    // The lock covers only the reading of the rectangle and ends before the message is sent, so
    // the window procedure does not run under it. A window at (10, 20) with insets of 2 reports
    // (12, 22).
    if (!(pos->flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        if (auto found = tp::LookupWindow(window)) {
            std::lock_guard lock(tp::Windows().Mutex());
            const RECT insets = tp::NonClientInsets(*found);
            origin = POINT{found->rect.left + insets.left, found->rect.top + insets.top};
        }
        // The casts keep the low 16 bits, so -5 travels as 0xFFFB and the receiver must read each
        // half as signed.
        SendMessageA(window, WM_MOVE, 0,
                     static_cast<LPARAM>(
                         MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y))));
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        // Read after WM_MOVE has been handled, so a resize made by that handler is already
        // included.
        RECT client{};
        GetClientRect(window, &client);
        SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.right),
                                                  static_cast<WORD>(client.bottom))));
    }
    return 0;
}

// Every window keeps the font it is given, so controls and clients alike find theirs.
LRESULT OnSetFont(HWND window, WPARAM font, LPARAM redraw) {
    {
        // Only the handle is stored. The inner block releases the lock before the window is
        // invalidated.
        std::lock_guard lock(tp::Windows().Mutex());
        if (tp::Window* found = tp::Windows().Find(window))
            found->font = reinterpret_cast<HFONT>(font);
    }
    if (LOWORD(static_cast<DWORD_PTR>(redraw))) InvalidateRect(window, nullptr, TRUE);
    return 0;
}

LRESULT OnGetFont(HWND window) {
    std::lock_guard lock(tp::Windows().Mutex());
    const tp::Window* found = tp::Windows().Find(window);
    // Zero stands both for a window that is gone and for one with no font set.
    return found ? reinterpret_cast<LRESULT>(found->font) : 0;
}

LRESULT DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return OnNcCreate(window, lParam);
    case WM_SETTEXT:
        return tp::StoreText(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return tp::CopyStoredText(window, reinterpret_cast<LPSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(tp::StoredTextLength(window));
    case WM_SETFONT:
        return OnSetFont(window, wParam, lParam);
    case WM_GETFONT:
        return OnGetFont(window);
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT:
        return OnPaint(window);
    case WM_ERASEBKGND:
        return OnEraseBackground(window, wParam);
    case WM_WINDOWPOSCHANGED:
        return OnWindowPosChanged(window, lParam);
    default:
        return 0;
    }
}

} // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Memory running out answers 0, which every message here takes as its failure (WM_NCCREATE
    // then fails the creation, WM_SETTEXT reports the text not set).
    return tp::Guarded<LRESULT>(0,
                                [&] { return DefaultHandling(window, message, wParam, lParam); });
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return tp::Guarded<LRESULT>(0, [&]() -> LRESULT {
        return procedure ? tp::CallClient(procedure, window, message, wParam, lParam) : 0;
    });
}

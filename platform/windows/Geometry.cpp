/*
 * Works out frames, client areas and screen positions from a window's style and stored rectangle,
 * and builds the Win32 rectangle and coordinate calls on them. NonClientInsets gives the frame's
 * thickness, which ClientRectOf takes off and AdjustWindowRectEx adds. ScreenRectOf and
 * ClientOriginOnScreen call each other up the parent chain, so a child's position is the sum of
 * its parents' client origins and its own offset. The calls that take a window handle look the
 * window up first and hold the table's lock while they compute.
 */
#include "windows/Geometry.h"

#include <algorithm>

namespace tessak::platform {
namespace {

// The first match wins; widths aren't added up. WS_CAPTION includes the WS_DLGFRAME bit, so a
// captioned window without a thick frame gets the dialog frame's width.
int FrameWidth(DWORD style, DWORD exStyle, WindowKind kind) {
    if (style & WS_THICKFRAME) return NONCLIENT_THICKFRAME_WIDTH;
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME) ||
        (kind == WindowKind::Dialog && (style & DS_MODALFRAME)))
        return NONCLIENT_DLGFRAME_WIDTH;
    if (style & WS_BORDER) return NONCLIENT_BORDER_WIDTH;
    return 0;
}

int ClampCoordinate(int value) {
    return std::clamp(value, -32768, 32767);
}

} // namespace

// The position is clamped before the size is added, so x 40000 with width -5 gives left and right
// 32767. Right and bottom may lie beyond the 16-bit range by the window's size.
RECT ClampedWindowRect(DWORD style, int x, int y, int width, int height) {
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    // True for a sizable window and for one that is neither pop-up nor child; these get the
    // tracking limits.
    const bool tracked = (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
    const int widest = tracked ? WINDOW_MAX_TRACK_WIDTH : WINDOW_MAX_SIDE;
    const int tallest = tracked ? WINDOW_MAX_TRACK_HEIGHT : WINDOW_MAX_SIDE;
    return RECT{x, y, x + std::clamp(width, 0, widest), y + std::clamp(height, 0, tallest)};
}

RECT NonClientInsets(DWORD style, DWORD exStyle, WindowKind kind) {
    int edge = FrameWidth(style, exStyle, kind);
    if (exStyle & WS_EX_CLIENTEDGE) edge += NONCLIENT_CLIENTEDGE_WIDTH;
    // WS_CAPTION is two bits, and both must be set: WS_BORDER alone gives no caption.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? NONCLIENT_CAPTION_HEIGHT : 0;
    return RECT{edge, edge + caption, edge, edge};
}

RECT NonClientInsets(const Window& window) {
    return NonClientInsets(window.style, window.exStyle,
                           window.IsDialogClass() ? WindowKind::Dialog : WindowKind::Ordinary);
}

RECT ClientRectOf(const Window& window) {
    const RECT insets = NonClientInsets(window);
    const LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    // A window smaller than its frame has an empty client area: 5 wide with 4 on either side would
    // be -3 and becomes 0.
    return RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

// A child's `rect` is relative to its parent's client area: left 10 in a parent whose client
// origin is 104 gives 114. The recursion ends at a window that is no child or whose parent isn't
// in the table, and `rect` is then taken as it is.
RECT ScreenRectOf(WindowTable& table, const Window& window) {
    RECT rect = window.rect;
    if (!window.IsChild()) return rect;
    const Window* parent = table.Find(window.parent);
    if (!parent) return rect;
    const POINT origin = ClientOriginOnScreen(table, *parent);
    return RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x,
                rect.bottom + origin.y};
}

POINT ClientOriginOnScreen(WindowTable& table, const Window& window) {
    const RECT screen = ScreenRectOf(table, window);
    const RECT insets = NonClientInsets(window);
    return POINT{screen.left + insets.left, screen.top + insets.top};
}

} // namespace tessak::platform

namespace tp = tessak::platform;

// The reverse of ClientRectOf: grows a wanted client rectangle to the window rectangle around it.
// It knows no window class, so DS_MODALFRAME adds nothing here.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT insets = tp::NonClientInsets(style, exStyle, tp::WindowKind::Ordinary);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Uses the same constants as the insets and the size limits, so layouts computed by callers agree
// with them. An unknown index gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return SCREEN_WIDTH;
    case SM_CYSCREEN:
        return SCREEN_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return NONCLIENT_BORDER_WIDTH;
    case SM_CYCAPTION:
        return NONCLIENT_CAPTION_HEIGHT;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return NONCLIENT_DLGFRAME_WIDTH;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return NONCLIENT_THICKFRAME_WIDTH;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return NONCLIENT_CLIENTEDGE_WIDTH;
    case SM_CXMAXTRACK:
        return WINDOW_MAX_TRACK_WIDTH;
    case SM_CYMAXTRACK:
        return WINDOW_MAX_TRACK_HEIGHT;
    default:
        return 0;
    }
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    auto found = tp::LookupWindow(window);
    if (!found || !rect) return FALSE;
    std::lock_guard lock(tp::Windows().Mutex());
    *rect = tp::ClientRectOf(*found);
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    auto found = tp::LookupWindow(window);
    if (!found || !rect) return FALSE;
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    *rect = tp::ScreenRectOf(table, *found);
    return TRUE;
}

namespace {

// A `sign` of 1 goes from client to screen, -1 back: with origin (104, 123), (5, 5) and (109, 128)
// turn into each other. On failure the point is left unchanged.
BOOL ShiftByClientOrigin(HWND window, LPPOINT point, int sign) {
    auto found = tp::LookupWindow(window);
    if (!found || !point) return FALSE;
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    const POINT origin = tp::ClientOriginOnScreen(table, *found);
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
    return ShiftByClientOrigin(window, point, 1);
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    return ShiftByClientOrigin(window, point, -1);
}

BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) return FALSE;
    // Built in a local, so `result` may be the same rectangle as `a` or `b`. Rectangles that
    // merely touch, 0 to 10 and 10 to 20, give left 10 and right 10, which is empty and stored as
    // zeros.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) r = RECT{0, 0, 0, 0};
    *result = r;
    return !IsRectEmpty(&r);
}

BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) return FALSE;
    // An empty rectangle is left out, or its position would stretch the union.
    if (IsRectEmpty(a))
        *result = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    else if (IsRectEmpty(b))
        *result = *a;
    else
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                       std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(result);
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Right and bottom edges are outside, so a point on the border of two adjoining rectangles is in
// just one of them.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

// STATIC: text (left, centred, right; wrapped at words unless simple), an icon, filled
// rectangles and one-pixel frames in black, grey or white, and the sunken edge of SS_SUNKEN
// round any of them.
#include <cstdlib>
#include <optional>
#include <string>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"
#include "controls/ControlText.h"

namespace tessak::platform {
namespace {

// The low five bits hold one type as a number, not as separate flags, so they are masked out and
// compared whole. SS_NOPREFIX and SS_SUNKEN lie above them and combine with a type.
constexpr DWORD kTypeMask = 0x1F;

// Nothing is kept between messages: style, text and enabled state are read from the window at each
// paint. The type is there because ControlProcedure takes one.
struct StaticState {};

// Empty for a type that is neither rectangle nor frame, which Paint takes as the sign to try the
// other kinds.
std::optional<COLORREF> RectangleColour(DWORD type) {
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
        return RGB(0, 0, 0);
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
        return RGB(128, 128, 128);
    case SS_WHITERECT:
    case SS_WHITEFRAME:
        return RGB(255, 255, 255);
    default:
        return std::nullopt;
    }
}

bool IsFrame(DWORD type) {
    return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME;
}

UINT TextFormat(DWORD style) {
    const UINT prefix = (style & SS_NOPREFIX) ? UINT{kTextNoPrefix} : 0u;
    switch (style & kTypeMask) {
    case SS_CENTER:
        return kTextCentre | kTextWordBreak | prefix;
    case SS_RIGHT:
        return kTextRight | kTextWordBreak | prefix;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return kTextLeft | kTextSingleLine | prefix;
    // Besides SS_LEFT, this serves each type Paint has no other branch for.
    default:
        return kTextLeft | kTextWordBreak | prefix;
    }
}

void PaintText(HWND control, HDC dc, const RECT& area) {
    FillSystem(dc, area, COLOR_BTNFACE);
    const COLORREF ink = GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    DrawControlText(dc, control, WindowTextOf(control), area, TextFormat(StyleOf(control)), ink);
}

// SS_ICON: the icon the text names ("#132", or a name) from the control's module, at the
// top left, its transparent pixels showing the face.
void PaintIcon(HWND control, HDC dc, const RECT& area) {
    FillSystem(dc, area, COLOR_BTNFACE);
    const std::string name = WindowTextOf(control);
    const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(control, GWLP_HINSTANCE));
    // A number needs at least one character after the sign: "#132" loads resource 132, while "#"
    // alone is looked up as a name.
    const bool numbered = name.size() > 1 && name[0] == '#';
    HICON icon =
        LoadIconA(module, numbered ? MAKEINTRESOURCEA(std::atoi(name.c_str() + 1)) : name.c_str());
    IconPixels pixels;
    // The face colour is already down, so skipping a transparent pixel lets it show. If the icon
    // can't be loaded or read, only the face remains.
    if (icon && GetIconPixels(icon, pixels))
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.IsOpaque(x, y))
                    SetPixelV(dc, area.left + x, area.top + y, pixels.At(x, y));
    if (icon) DestroyIcon(icon);
}

void Paint(HWND control) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    if (!dc) return;
    const DWORD style = StyleOf(control);
    RECT area = ClientOf(control);
    // The edge is drawn first and the area shrinks to what it leaves, so the content painted below
    // does not cover it.
    if (style & SS_SUNKEN) area = HalfSunkenEdge(dc, area);
    const DWORD type = style & kTypeMask;
    // `colour` stays in scope for the branches that follow, so the next one is reached with a
    // colour only for a filled rectangle.
    if (const auto colour = RectangleColour(type); colour && IsFrame(type)) {
        FillSystem(dc, area, COLOR_BTNFACE);
        Outline(dc, area, *colour, *colour);
    } else if (colour) {
        FillSolid(dc, area, *colour);
    } else if (type == SS_ICON) {
        PaintIcon(control, dc, area);
    } else if (type == SS_ETCHEDFRAME) {
        FillSystem(dc, area, COLOR_BTNFACE);
        EtchedFrame(dc, area);
    } else {
        PaintText(control, dc, area);
    }
    EndPaint(control, &paint);
}

LRESULT OnMessage(HWND control, StaticState&, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    // The text colour depends on the enabled state, so a change of it needs a repaint.
    case WM_ENABLE:
        InvalidateRect(control, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        Paint(control);
        return 0;
    case WM_SETTEXT: {
        // The new text is stored before the repaint is asked for, as painting reads it back from
        // the window.
        const LRESULT stored = DefWindowProcA(control, message, wParam, lParam);
        InvalidateRect(control, nullptr, FALSE);
        return stored;
    }
    case WM_GETDLGCODE:
        // Tells a dialog that this is a static control, which takes no keyboard input.
        return DLGC_STATIC;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

} // namespace

WNDPROC StaticProcedure() {
    return ControlProcedure<StaticState, OnMessage>;
}

} // namespace tessak::platform

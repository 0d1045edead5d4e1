/*
 * Measures and draws text in a control's own font. Each operation selects that font into the
 * caller's device context through FontSelection and puts the old one back on leaving, so a context
 * can be shared between controls and calls. Layout flags are translated to DrawText's at the last
 * moment.
 */
#include "controls/ControlText.h"

namespace tessak::platform {
namespace {

// The control's font is selected into the context for the life of the object.
class FontSelection {
public:
    FontSelection(HDC dc, HWND control) : dc_(dc) {
        auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
        previous_ = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~FontSelection() {
        // The old font has to return before the context is released, since a font still selected
        // into a context cannot be deleted properly by its owner.
        if (previous_) SelectObject(dc_, previous_);
    }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

UINT DrawTextFormat(UINT layout) {
    UINT format = 0;
    if (layout & kTextCentre) format |= DT_CENTER;
    if (layout & kTextRight) format |= DT_RIGHT;
    if (layout & kTextVCentre) format |= DT_VCENTER;
    if (layout & kTextSingleLine) format |= DT_SINGLELINE;
    if (layout & kTextWordBreak) format |= DT_WORDBREAK;
    if (layout & kTextNoPrefix) format |= DT_NOPREFIX;
    return format;
}

} // namespace

std::string WindowTextOf(HWND window) {
    // One more than the length, because GetWindowTextA also writes a terminator; the resize then
    // trims to the count really copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DrawControlText(HDC dc, HWND control, std::string_view text, RECT area, UINT layout,
                     COLORREF colour) {
    if (text.empty()) return;
    const FontSelection font(dc, control);
    const COLORREF ink = SetTextColor(dc, colour);
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area, DrawTextFormat(layout));
    // Background mode and text colour belong to the caller's context, so both are put back.
    SetBkMode(dc, mode);
    SetTextColor(dc, ink);
}

int TextWidth(HDC dc, HWND control, std::string_view text) {
    if (text.empty()) return 0;
    const FontSelection font(dc, control);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int LineHeight(HDC dc, HWND control) {
    const FontSelection font(dc, control);
    TEXTMETRICA metrics{};
    return GetTextMetricsA(dc, &metrics) ? metrics.tmHeight : 0;
}

} // namespace tessak::platform

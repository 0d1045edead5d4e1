// Text in a control's font (WM_GETFONT; the default GUI font when it has none).
#pragma once

#include <string>
#include <string_view>

#include "tessak/platform/wingdi.h"

namespace tessak::platform {

// How a control lays its text out in a rectangle.
enum TextLayout : UINT {
    kTextLeft = 0,
    kTextCentre = 1,
    kTextRight = 2,
    kTextVCentre = 4,
    kTextSingleLine = 8,
    kTextWordBreak = 16,
    kTextNoPrefix = 32,
};

std::string WindowTextOf(HWND window);

// Draws the text in `area` laid out as `layout` says, in `colour`, over what is there already.
void DrawControlText(HDC dc, HWND control, std::string_view text, RECT area, UINT layout,
                     COLORREF colour);
// The width of the text in pixels, and the height of a line.
int TextWidth(HDC dc, HWND control, std::string_view text);
int LineHeight(HDC dc, HWND control);

// A device context for measuring only, given back when the object goes.
class MeasuringContext {
public:
    explicit MeasuringContext(HWND control) : control_(control), dc_(GetDC(control)) {}
    ~MeasuringContext() {
        if (dc_) ReleaseDC(control_, dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND control_;
    HDC dc_;
};

} // namespace tessak::platform

// The base units a dialog of a template font gets, measured as a client would through the
// text calls (the average width of the 52 Latin letters, rounded, and the cell height), and
// dialog units turned into pixels with them; tests compute the dialog sizes they expect so.
#pragma once

#include <cmath>

#include "tessak/platform/windows.h"

namespace tessak::testing {

struct DialogBase {
    int width;
    int height;
};

inline DialogBase MeasureDialogBase(int points = 8, const char* face = "MS Sans Serif") {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TessakMeasuringWindow";
    RegisterClassA(&windowClass); // a second time fails harmlessly
    HWND window = CreateWindowExA(0, "TessakMeasuringWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    HFONT font = CreateFontA(-static_cast<int>(std::lround(points * 96 / 72.0)), 0, 0, 0, FW_NORMAL,
                             0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE letters{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return DialogBase{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Dialog units across and down in pixels, rounded to nearest.
inline LONG DialogX(int units, const DialogBase& base) {
    return static_cast<LONG>(std::lround(units * base.width / 4.0));
}
inline LONG DialogY(int units, const DialogBase& base) {
    return static_cast<LONG>(std::lround(units * base.height / 8.0));
}
// A template rectangle x, y, cx, cy in pixels, as the dialog places it.
inline RECT DialogRect(int x, int y, int cx, int cy, const DialogBase& base) {
    const LONG left = DialogX(x, base), top = DialogY(y, base);
    return RECT{left, top, left + DialogX(cx, base), top + DialogY(cy, base)};
}

} // namespace tessak::testing

// A small undecorated window beside a chart that shows one of its scales (or the title): it
// paints itself with its painter whenever it is shown or uncovered.
#pragma once

#include <functional>

#include "tessak/platform/windows.h"

namespace scope {

class ScaleWindow {
public:
    using Painter = std::function<void(HDC, const RECT&)>;

    explicit ScaleWindow(Painter painter) : painter_(std::move(painter)) {}
    ~ScaleWindow();
    ScaleWindow(const ScaleWindow&) = delete;
    ScaleWindow& operator=(const ScaleWindow&) = delete;

    // Makes the window at `place` (screen coordinates, the window's client area) and shows it
    // without taking the focus; false when it cannot be made.
    bool Open(const RECT& place);
    HWND Handle() const { return window_; }
    // Paints the scale into `area` of any context (a picture of the whole scope, say).
    void PaintInto(HDC dc, const RECT& area) const { painter_(dc, area); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Painter painter_;
    HWND window_ = nullptr;
};

} // namespace scope

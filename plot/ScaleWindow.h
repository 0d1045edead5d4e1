// A small undecorated window beside a chart that shows one of its scales (or its title): it
// paints itself with its painter whenever it is shown or uncovered. Internal to the library.
#pragma once

#include <functional>

#include "tessak/platform/windows.h"

namespace tessak {

class ScaleWindow {
public:
    using Painter = std::function<void(HDC, const RECT&)>;

    explicit ScaleWindow(Painter painter) : painter_(std::move(painter)) {}
    ~ScaleWindow();
    ScaleWindow(const ScaleWindow&) = delete;
    ScaleWindow& operator=(const ScaleWindow&) = delete;

    // Makes the window at `place` (screen coordinates of its client area), or moves it there,
    // and shows it without taking the focus; false when it cannot be made.
    bool Open(const RECT& place);
    void Hide();
    HWND Handle() const { return window_; }
    // Paints the scale into `area` of any device context.
    void PaintInto(HDC dc, const RECT& area) const { painter_(dc, area); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Painter painter_;
    HWND window_ = nullptr;
};

} // namespace tessak

#include "controls/ControlText.h"

namespace tessak::platform {
namespace {

// Until glyphs are drawn, text is measured in the dialog font's average cell.
constexpr int kCellWidth = 6;
constexpr int kLineHeight = 13;

} // namespace

std::string WindowTextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DrawControlText(HDC, HWND, std::string_view, RECT, UINT, COLORREF) {}

int TextWidth(HDC, HWND, std::string_view text) {
    return static_cast<int>(text.size()) * kCellWidth;
}

int LineHeight(HDC, HWND) {
    return kLineHeight;
}

} // namespace tessak::platform

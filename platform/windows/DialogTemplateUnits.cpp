#include "windows/DialogTemplateUnits.h"

#include <cmath>

namespace tessak::platform {
namespace {

constexpr DWORD kSetFont = 0x40; // DS_SETFONT
constexpr int kUsualPointSize = 8;

// a × b / c rounded to nearest, halves away from zero.
int Scale(int a, int b, int c) {
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

BaseUnits BaseUnitsOf(const DialogTemplate& dialog) {
    if ((dialog.style & kSetFont) == 0) return {kSystemFontBaseWidth, kSystemFontBaseHeight};
    if (dialog.pointSize == 0 || dialog.pointSize == kUsualPointSize) return {};
    return {Scale(kDialogBaseWidth, dialog.pointSize, kUsualPointSize),
            Scale(kDialogBaseHeight, dialog.pointSize, kUsualPointSize)};
}

RECT DialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
    const LONG left = Scale(x, units.width, 4);
    const LONG top = Scale(y, units.height, 8);
    return RECT{left, top, left + Scale(cx, units.width, 4), top + Scale(cy, units.height, 8)};
}

} // namespace tessak::platform

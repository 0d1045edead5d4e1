// Dialog units and pixels. A dialog unit is a quarter of the template font's base width and an
// eighth of its base height.
#pragma once

#include <string>

#include "tessak/platform/types.h"
#include "windows/DialogTemplate.h"

namespace tessak::platform {

// The layer draws no text, so a font's base units are fixed figures rather than measured ones:
// 8-point "MS Sans Serif", the dialogs' usual font, has base units of 6 × 13 pixels; another
// size scales those figures with its point size (whatever the face); a template without a font
// gets the system font's 8 × 16.
inline constexpr int kDialogBaseWidth = 6;
inline constexpr int kDialogBaseHeight = 13;
inline constexpr int kSystemFontBaseWidth = 8;
inline constexpr int kSystemFontBaseHeight = 16;

struct BaseUnits {
    int width = kDialogBaseWidth;
    int height = kDialogBaseHeight;
};

BaseUnits BaseUnitsOf(const DialogTemplate& dialog);
// A rectangle x, y, cx, cy in dialog units, in pixels (rounded to nearest).
RECT DialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy);

} // namespace tessak::platform

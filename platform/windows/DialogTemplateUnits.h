// Dialog units and pixels. A dialog unit is a quarter of the template font's base width and an
// eighth of its base height. The base units come from the font the dialog is drawn with, as
// the system derives them: the width is the average width of the 52 Latin letters, rounded,
// and the height the font's cell height. So dialog sizes follow the font actually used.
#pragma once

#include <string>

#include "drawing/FontService.h"
#include "tessak/platform/types.h"
#include "windows/DialogTemplate.h"

namespace tessak::platform {

// The figures of 8-point "MS Sans Serif" (6 × 13) and of the system font (8 × 16), used
// only where the machine has no font to measure.
inline constexpr int kDialogBaseWidth = 6;
inline constexpr int kDialogBaseHeight = 13;
inline constexpr int kSystemFontBaseWidth = 8;
inline constexpr int kSystemFontBaseHeight = 16;

struct BaseUnits {
    int width = kDialogBaseWidth;
    int height = kDialogBaseHeight;
};

// The font a template draws with: with DS_SETFONT its face at its point size (at 96 dots an
// inch; a size of 0 counts as 8 points), else the system font.
FontRequest TemplateFontRequest(const DialogTemplate& dialog);
// A font object of the template's font (null without DS_SETFONT: the system font serves).
HFONT CreateTemplateFont(const DialogTemplate& dialog);
// The base units of the font the request resolves to.
BaseUnits BaseUnitsOf(const FontRequest& font);
BaseUnits BaseUnitsOf(const DialogTemplate& dialog);
// Those of 8-point "MS Sans Serif", which GetDialogBaseUnits reports.
BaseUnits UsualBaseUnits();
// A rectangle x, y, cx, cy in dialog units, in pixels (rounded to nearest).
RECT DialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy);

} // namespace tessak::platform

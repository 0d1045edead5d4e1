/*
 * Turns a template's font into base units and those into pixel rectangles. The template becomes a
 * font request, the request a face, and the face's letter widths and height the units; fixed
 * figures serve when no face is found. CreateTemplateFont starts from the same request, so the
 * height drawn matches the height measured.
 */
#include "windows/DialogTemplateUnits.h"

#include <cmath>

#include "tessak/platform/wingdi.h"

namespace tessak::platform {
namespace {

constexpr DWORD kSetFont = 0x40; // DS_SETFONT
constexpr int kUsualPointSize = 8;
constexpr int kSystemFontCell = 16;
constexpr const char* kLatinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// a × b / c rounded to nearest, halves away from zero.
int Scale(int a, int b, int c) {
    // The product is taken in double, so large template values cannot overflow int.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

FontRequest SystemFontRequest() {
    return FontRequest{"", FaceSize{kSystemFontCell}, 400, false, false};
}

// The fixed figures stand in where no face can be measured; another point size scales them.
BaseUnits FixedUnits(const FontRequest& font) {
    // This request has a positive height, so it must be answered before the negation below.
    if (font == SystemFontRequest()) return {kSystemFontBaseWidth, kSystemFontBaseHeight};
    const int pixels = -font.size.height;
    const int usual = Scale(kUsualPointSize, 96, 72);
    // At 12 points, pixels is 16 and usual 11, so 6 × 13 becomes 9 × 19.
    return {Scale(kDialogBaseWidth, pixels, usual), Scale(kDialogBaseHeight, pixels, usual)};
}

} // namespace

FontRequest TemplateFontRequest(const DialogTemplate& dialog) {
    if ((dialog.style & kSetFont) == 0) return SystemFontRequest();
    const int points = dialog.pointSize == 0 ? kUsualPointSize : dialog.pointSize;
    return FontRequest{dialog.faceName, FaceSize{-Scale(points, 96, 72)}, 400, false, false};
}

HFONT CreateTemplateFont(const DialogTemplate& dialog) {
    if ((dialog.style & kSetFont) == 0) return nullptr;
    const FontRequest font = TemplateFontRequest(dialog);
    // Leaves room for the terminating null within LF_FACESIZE.
    const std::string face = font.face.substr(0, LF_FACESIZE - 1);
    return CreateFontA(font.size.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                       face.c_str());
}

BaseUnits BaseUnitsOf(const FontRequest& font) {
    const auto face = FaceFor(font);
    if (!face) return FixedUnits(font);
    // The letters' total over 26 is twice their average; the system rounds that half up.
    return {(face->Width(kLatinLetters) / 26 + 1) / 2, face->Metrics().height};
}

BaseUnits BaseUnitsOf(const DialogTemplate& dialog) {
    return BaseUnitsOf(TemplateFontRequest(dialog));
}

BaseUnits UsualBaseUnits() {
    return BaseUnitsOf(DialogFontRequest());
}

RECT DialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
    const LONG left = Scale(x, units.width, 4);
    const LONG top = Scale(y, units.height, 8);
    // Sizes are rounded apart from positions: at width 6, x 1 and cx 1 end at 2 + 2 = 4, not 3.
    return RECT{left, top, left + Scale(cx, units.width, 4), top + Scale(cy, units.height, 8)};
}

} // namespace tessak::platform

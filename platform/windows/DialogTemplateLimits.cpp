/*
 * Converts the dialog and each of its controls to pixels with one set of base units, sums their
 * areas, and accepts the template only if every side and the sum stay within the limits.
 */
#include "windows/DialogTemplateLimits.h"

#include "resources/ResourceLimits.h"
#include "windows/DialogTemplateUnits.h"

namespace tessak::platform {
namespace {

// A negative size makes an empty window.
long long Side(LONG from, LONG to) {
    // Widened before subtracting, so edges far apart cannot overflow LONG.
    return to > from ? static_cast<long long>(to) - from : 0;
}

std::optional<long long> PixelsOf(const RECT& rect) {
    const long long width = Side(rect.left, rect.right), height = Side(rect.top, rect.bottom);
    if (width > kMaxDialogSide || height > kMaxDialogSide) return std::nullopt;
    return width * height;
}

} // namespace

std::optional<long long> PixelsAskedBy(const DialogTemplate& dialog) {
    const BaseUnits units = BaseUnitsOf(dialog);
    auto total = PixelsOf(DialogUnitsToPixels(units, 0, 0, dialog.cx, dialog.cy));
    for (const auto& item : dialog.items) {
        const auto pixels = PixelsOf(DialogUnitsToPixels(units, 0, 0, item.cx, item.cy));
        // An oversized dialog is caught here too; without items, the empty total is returned as it
        // is.
        if (!total || !pixels) return std::nullopt;
        *total += *pixels;
    }
    return total;
}

bool WithinDialogLimits(const DialogTemplate& dialog) {
    const auto asked = PixelsAskedBy(dialog);
    return asked && *asked <= kMaxDialogPixels;
}

} // namespace tessak::platform

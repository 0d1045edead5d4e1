// What a dialog made from a template asks for in pixels, against the layer's limits.
#pragma once

#include <optional>

#include "windows/DialogTemplate.h"

namespace tessak::platform {

// The pixels of the dialog's client area and of its controls together, once dialog units are
// converted by the template's base units; nothing when a side is longer than kMaxDialogSide.
std::optional<long long> PixelsAskedBy(const DialogTemplate& dialog);

// Whether a dialog may be made from the template: no side past kMaxDialogSide and no more than
// kMaxDialogPixels in all.
bool WithinDialogLimits(const DialogTemplate& dialog);

} // namespace tessak::platform

// Brushes: what colour a brush handle paints with.
#pragma once

#include <optional>

#include "tessak/platform/wingdi.h"

namespace tessak::platform {

// The brush's colour; nullopt for the null brush, a deleted brush or no brush.
std::optional<COLORREF> BrushColour(HBRUSH brush);

// What a window of that class starts with and grows with: its brush, else white.
COLORREF BackgroundColour(HBRUSH classBrush);

} // namespace tessak::platform

// Brushes (what colour a brush handle paints with) and the numbers of stock objects.
#pragma once

#include <optional>

#include "tessak/platform/wingdi.h"

namespace tessak::platform {

// GetStockObject(i) is kStockObjectBase + i, for brushes and fonts alike.
inline constexpr ULONG_PTR kStockObjectBase = 0x100;
inline constexpr ULONG_PTR kStockObjectCount = 18;

// A brush handle that is still valid (system colour, stock or made, not deleted).
bool IsBrush(HGDIOBJ object);

// The brush's colour; nullopt for the null brush, a deleted brush or no brush.
std::optional<COLORREF> BrushColour(HBRUSH brush);

// What a window of that class starts with and grows with: its brush, else white.
COLORREF BackgroundColour(HBRUSH classBrush);

} // namespace tessak::platform

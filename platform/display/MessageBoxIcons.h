// The pictures of a message box's MB_ICON... types, drawn by code in 32 × 32 pixels: a red
// disc with a white cross (hand, error, stop), a blue disc with a white question mark, a
// yellow triangle with a black exclamation mark (exclamation, warning), and a blue disc with
// a white "i" (asterisk, information).
#pragma once

#include "drawing/Surface.h"
#include "windows/MessageBoxLayout.h"

namespace tessak::platform {

inline constexpr COLORREF kErrorRed = RGB(204, 0, 0);
inline constexpr COLORREF kQuestionBlue = RGB(0, 84, 166);
inline constexpr COLORREF kInformationBlue = RGB(0, 102, 204);
inline constexpr COLORREF kWarningYellow = RGB(255, 204, 0);

// Draws the icon with its top left at `at`; nothing for MessageBoxIcon::NoIcon.
void DrawMessageBoxIcon(Surface& surface, MessageBoxIcon icon, POINT at);

} // namespace tessak::platform

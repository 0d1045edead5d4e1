// What resource data may ask of the layer. Templates come from files and from callers' memory,
// so none is trusted to be sensible: data that asks for more than these is refused as malformed
// (ERROR_INVALID_DATA) before anything is allocated or created for it. Every figure lies well
// beyond what a real dialog, menu or icon needs.
#pragma once

#include <cstddef>

#include "tessak/platform/types.h"

namespace tessak::platform {

// Characters in any text of a template: a caption, a class or face name, a control's or a menu
// item's text. As many as an edit control takes by default.
inline constexpr std::size_t kMaxResourceTextLength = 32767;

// A dialog font's point size: the largest the standard font sizes go (0 means the usual 8).
inline constexpr WORD kMaxDialogPointSize = 72;

// In pixels, once dialog units are converted: no side of the dialog's client area or of a
// control longer than kMaxDialogSide, and the client area and the controls together no larger
// than kMaxDialogPixels (each window has a surface of its size, 4 bytes a pixel: 256 MiB).
inline constexpr long long kMaxDialogSide = 8192;
inline constexpr long long kMaxDialogPixels = kMaxDialogSide * kMaxDialogSide;

// A template given by its address alone (CreateDialogIndirectParamA, LoadMenuIndirectA) whose
// address lies in no registered resource is read as if it ended this many bytes on: parsing
// stops there at the latest, wherever the template's own data says it ends.
inline constexpr std::size_t kMaxTemplateBytesByAddress = 1 << 20;

} // namespace tessak::platform

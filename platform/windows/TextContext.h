// What the text calls share: a context ready for text (its face found) and drawing a line on
// it with the context's colours and background mode.
#pragma once

#include <optional>
#include <string_view>

#include "drawing/FontFace.h"
#include "windows/DeviceContext.h"

namespace tessak::platform {

struct TextTarget {
    DeviceContext* context;
    const FontFace* face;
};

// Null, with the last error set, when the context is unusable or its font has no face.
std::optional<TextTarget> TextTargetOf(HDC dc);
// Draws one line with its cell's top left at `origin`, inside `clip`: the cell filled first
// when the background mode is OPAQUE. Returns the glyphs' part of the surface.
RECT DrawLineAt(const TextTarget& target, POINT origin, std::string_view text, const RECT& clip);
// A text and a count as the text calls take them: a count of -1 runs to the NUL. Null, with
// ERROR_INVALID_PARAMETER, for any other negative count, or no text with a count other than 0.
std::optional<std::string_view> CountedText(LPCSTR text, int count);

} // namespace tessak::platform

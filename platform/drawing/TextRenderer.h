// Text onto pixels: a line of single-byte text in a face, its glyphs' coverage blended over
// what the surface holds, so edges are anti-aliased against any background. Every display
// back end draws its text (captions, message boxes) with these onto surfaces of its own, and
// the text calls onto a window's surface, so the same text gives the same pixels everywhere.
#pragma once

#include <string_view>

#include "drawing/FontFace.h"
#include "drawing/Surface.h"

namespace tessak::platform {

struct TextInk {
    COLORREF colour = 0;
    bool underline = false;
    bool strikeOut = false;
};

// Draws the line with its cell's top left at `origin`, only inside `clip` (and the surface);
// returns the part of the surface it may have changed.
RECT DrawTextLine(Surface& surface, const FontFace& face, POINT origin, std::string_view text,
                  const TextInk& ink, const RECT& clip);
// A line the face's underline thickness high, `width` long, under the baseline of a cell
// whose top left is `origin`.
RECT DrawUnderline(Surface& surface, const FontFace& face, POINT origin, long long width,
                   COLORREF colour, const RECT& clip);
// The cell of a line drawn at `origin`: its advance wide, the face's height high.
RECT TextCell(const FontFace& face, POINT origin, std::string_view text);

} // namespace tessak::platform

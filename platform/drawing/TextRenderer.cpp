/*
 * Draws a line of text glyph by glyph, blending each coverage bitmap into the surface, then adds
 * underline and strike-out across the pen's whole advance. The origin is the top left of the
 * text's cell; the baseline lies the face's ascent below it. Drawing is limited to the clip and
 * the surface, and the returned rectangle bounds what may have changed, for the caller to use.
 */
#include "drawing/TextRenderer.h"

#include <algorithm>

#include "drawing/Shapes.h"

namespace tessak::platform {
namespace {

// Where a glyph's bitmap lies with its top left at x, y. Pens and baselines are worked out
// wider than a LONG, as a line may start at either end of the coordinates.
RECT GlyphBox(const Glyph& glyph, long long x, long long y) {
    return ClampedRect(x, y, x + glyph.width, y + glyph.height);
}

// Blends one glyph with its bitmap's top left at x, y, inside `clip`.
void BlendGlyph(Surface& surface, const Glyph& glyph, long long x, long long y, COLORREF colour,
                const RECT& clip) {
    // The clipped area lies within the glyph's box, which keeps the bitmap indexes below in range.
    // A glyph at x = -2 clipped at 0 starts with column 2 of its bitmap.
    const RECT area = Intersection(GlyphBox(glyph, x, y), clip);
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* coverage =
            glyph.coverage.data() + static_cast<std::ptrdiff_t>(row - y) * glyph.width;
        for (int column = area.left; column < area.right; ++column)
            if (const unsigned c = coverage[column - x])
                surface.SetPixel(column, row, BlendColour(surface.Pixel(column, row), colour, c));
    }
}

// The line sits a third of the ascent below the ascent's top: with an ascent of 12 it starts 12 -
// 4 = 8 pixels below the origin. `clip` must already lie on the surface for the returned rectangle
// to be what was painted; DrawTextLine passes such a one.
RECT StrikeOut(Surface& surface, const FontFace& face, POINT origin, long long width,
               COLORREF colour, const RECT& clip) {
    const FaceMetrics& m = face.Metrics();
    const long long top = 0LL + origin.y + m.ascent - m.ascent / 3;
    const RECT line = Intersection(
        ClampedRect(origin.x, top, origin.x + width, top + m.underlineThickness), clip);
    surface.Fill(line, colour);
    return line;
}

} // namespace

RECT TextCell(const FontFace& face, POINT origin, std::string_view text) {
    return ClampedRect(origin.x, origin.y, 0LL + origin.x + face.Width(text),
                       0LL + origin.y + face.Metrics().height);
}

RECT DrawTextLine(Surface& surface, const FontFace& face, POINT origin, std::string_view text,
                  const TextInk& ink, const RECT& clip) {
    const RECT limit = Intersection(clip, surface.Bounds());
    const long long baseline = 0LL + origin.y + face.Metrics().ascent;
    long long pen = origin.x;
    RECT changed{};
    for (const char c : text) {
        // Through unsigned char, as characters above 127 would be negative where char is signed.
        const Glyph& glyph = face.GlyphOf(static_cast<unsigned char>(c));
        // `glyph.top` counts upwards from the baseline: with the baseline at 22 and a top of 10,
        // the bitmap starts at row 12.
        const long long x = pen + glyph.left, y = baseline - glyph.top;
        BlendGlyph(surface, glyph, x, y, ink.colour, limit);
        // Union passes over empty boxes, so a glyph without a bitmap or outside the limit adds
        // nothing.
        changed = Union(changed, Intersection(GlyphBox(glyph, x, y), limit));
        pen += glyph.advance;
    }
    const long long width = pen - origin.x;
    if (ink.underline)
        changed = Union(changed, DrawUnderline(surface, face, origin, width, ink.colour, limit));
    if (ink.strikeOut)
        changed = Union(changed, StrikeOut(surface, face, origin, width, ink.colour, limit));
    return changed;
}

// With ascent 12, height 15, position 3 and thickness 1, the line would start at 15, below the
// cell, and is moved up to 14. It clips to the surface itself, so a caller may pass a clip that
// reaches beyond it.
RECT DrawUnderline(Surface& surface, const FontFace& face, POINT origin, long long width,
                   COLORREF colour, const RECT& clip) {
    const FaceMetrics& m = face.Metrics();
    // Kept inside the cell, so a cell's background covers it.
    const long long top = std::min(0LL + origin.y + m.ascent + m.underlinePosition,
                                   0LL + origin.y + m.height - m.underlineThickness);
    const RECT line = Intersection(
        Intersection(ClampedRect(origin.x, top, origin.x + width, top + m.underlineThickness),
                     clip),
        surface.Bounds());
    surface.Fill(line, colour);
    return line;
}

} // namespace tessak::platform

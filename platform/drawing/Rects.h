// The rectangle helpers every area draws and places with. Rectangles may span the whole range of
// a LONG, so sides are worked out wider and brought back into that range.
#pragma once

#include <array>

#include "tessak/platform/types.h"

namespace tessak::platform {

// The overlap of two rectangles; empty (all zero) when they do not meet.
RECT Intersection(const RECT& a, const RECT& b);
// The smallest rectangle holding both; an empty one holds nothing.
RECT Union(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
bool Contains(const RECT& r, POINT point);
// Negative for a rectangle turned inside out.
LONG WidthOf(const RECT& r);
LONG HeightOf(const RECT& r);
// Width and height, 0 for a rectangle turned inside out.
SIZE ExtentOf(const RECT& r);
RECT Offset(const RECT& r, POINT by);
// Smaller by `by` on every side (larger for a negative `by`).
RECT Inset(const RECT& r, int by);
// A coordinate worked out beyond the range of a LONG, brought to its nearer end; every surface
// lies well inside that range, so what is moved there stays off it.
LONG ClampedCoordinate(long long value);
RECT ClampedRect(long long left, long long top, long long right, long long bottom);

// The one-pixel lines of a rectangle's outline, drawn in this order: top and left in the lit
// colour, then bottom and right in the shaded one, which take the two corners they share. A
// raised bevel, a sunken one and a plain frame are all this outline in other colours.
struct OutlineEdges {
    std::array<RECT, 2> lit;
    std::array<RECT, 2> shaded;
};
OutlineEdges EdgesOf(const RECT& r);

} // namespace tessak::platform

// Filled shapes with anti-aliased edges: each pixel of the bounds is sampled 4 × 4 times and
// the colour blended over it by the share of samples inside the shape. Icons are drawn so.
#pragma once

#include <functional>

#include "drawing/Surface.h"

namespace tessak::platform {

// Whether a point (in surface coordinates, pixel centres at .5) lies inside the shape.
using ShapeTest = std::function<bool(double x, double y)>;

void FillShape(Surface& surface, const RECT& bounds, COLORREF colour, const ShapeTest& inside);

ShapeTest Disc(double cx, double cy, double radius);
ShapeTest Triangle(double x0, double y0, double x1, double y1, double x2, double y2);
// A stroke of the given width along the segment, with round ends.
ShapeTest Stroke(double x0, double y0, double x1, double y1, double width);

// colour over what lies below, `coverage` of 255 parts opaque; rounded to nearest.
COLORREF BlendColour(COLORREF below, COLORREF colour, unsigned coverage);

} // namespace tessak::platform

/*
 * FillShape walks the clipped bounds, asks Coverage what share of each pixel the shape test
 * accepts and blends the colour in by that share. A shape is only a closure answering for one
 * point, so a new one needs no drawing code. The closures hold copies of their numbers and may
 * outlive the caller's variables.
 */
#include "drawing/Shapes.h"

#include <algorithm>
#include <cmath>

namespace tessak::platform {
namespace {

constexpr int kSamples = 4; // a side

unsigned Coverage(int x, int y, const ShapeTest& inside) {
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
    // Adding half the divisor rounds to nearest: 8 hits of 16 give (2040 + 8) / 16 = 128, and 16
    // hits give exactly 255.
    return static_cast<unsigned>((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
}

double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

COLORREF BlendColour(COLORREF below, COLORREF colour, unsigned coverage) {
    // A coverage above 255 must stop here, as the unsigned 255 - coverage below would wrap.
    if (coverage >= 255) return colour & 0x00FFFFFF;
    auto channel = [&](int shift) {
        const unsigned b = below >> shift & 0xFF, c = colour >> shift & 0xFF;
        return ((b * (255 - coverage) + c * coverage + 127) / 255) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void FillShape(Surface& surface, const RECT& bounds, COLORREF colour, const ShapeTest& inside) {
    const RECT area = Intersection(bounds, surface.Bounds());
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (const unsigned c = Coverage(x, y, inside))
                surface.SetPixel(x, y, BlendColour(surface.Pixel(x, y), colour, c));
}

ShapeTest Disc(double cx, double cy, double radius) {
    return [=](double x, double y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

ShapeTest Triangle(double x0, double y0, double x1, double y1, double x2, double y2) {
    return [=](double x, double y) {
        const double a = Cross(x0, y0, x1, y1, x, y), b = Cross(x1, y1, x2, y2, x, y),
                     c = Cross(x2, y2, x0, y0, x, y);
        // The signs agree inside whichever way round the corners run; a zero means the point is on
        // an edge's line.
        return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
    };
}

ShapeTest Stroke(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0, length = dx * dx + dy * dy;
        // length is squared, so t is the share of the way along. Clamping rounds the ends: from
        // (0, 0) to (10, 0), the point (12, 0) gets t = 1.2, held at 1, and lies 2 away.
        const double t =
            length == 0 ? 0 : std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0, 1.0);
        const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
        return ex * ex + ey * ey <= width * width / 4;
    };
}

} // namespace tessak::platform

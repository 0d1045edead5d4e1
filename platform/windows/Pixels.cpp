// Drawing on a device context: pixels, filling and scrolling.
#include "drawing/GdiObjects.h"
#include "kernel/CallBoundary.h"
#include "windows/DeviceContext.h"

namespace tp = tessak::platform;

namespace {

tp::Surface* SurfaceOf(tp::DeviceContext* context) {
    return context ? &context->window->OwnSurface() : nullptr;
}

} // namespace

BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    auto* context = tp::UsableDeviceContext(dc);
    tp::Surface* surface = SurfaceOf(context);
    if (!surface || !surface->Contains(x, y)) return FALSE;
    surface->SetPixel(x, y, colour);
    context->MarkDirty(RECT{x, y, x + 1, y + 1});
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    return SetPixelV(dc, x, y, colour) ? (colour & 0x00FFFFFF) : CLR_INVALID;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    tp::Surface* surface = SurfaceOf(tp::UsableDeviceContext(dc));
    if (!surface || !surface->Contains(x, y)) return CLR_INVALID;
    return surface->Pixel(x, y);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto* context = tp::UsableDeviceContext(dc);
    tp::Surface* surface = SurfaceOf(context);
    if (!surface || !rect) return 0;
    const auto colour = tp::BrushColour(brush);
    if (!colour) return 0;
    surface->Fill(*rect, *colour);
    context->MarkDirty(tp::Intersection(*rect, surface->Bounds()));
    return 1;
}

namespace {

// What the move leaves behind inside the scroll rectangle: its bounding box, as the system
// reports it in the update rectangle.
RECT Uncovered(const RECT& from, int dx, int dy) {
    RECT moved{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
    if (dy == 0 && dx < 0)
        return RECT{std::max(moved.right, from.left), from.top, from.right, from.bottom};
    if (dy == 0 && dx > 0)
        return RECT{from.left, from.top, std::min(moved.left, from.right), from.bottom};
    if (dx == 0 && dy < 0)
        return RECT{from.left, std::max(moved.bottom, from.top), from.right, from.bottom};
    if (dx == 0 && dy > 0)
        return RECT{from.left, from.top, from.right, std::min(moved.top, from.bottom)};
    return (dx == 0 && dy == 0) ? RECT{0, 0, 0, 0} : from;
}

} // namespace

// Without a clip rectangle the moved pixels may land anywhere on the surface, also outside the
// scroll rectangle; the uncovered ones keep their pixels, as nothing repaints them here.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN,
              LPRECT updateRect) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto* context = tp::UsableDeviceContext(dc);
        tp::Surface* surface = SurfaceOf(context);
        if (!surface) return FALSE;
        const RECT bounds = surface->Bounds();
        const RECT from = tp::Intersection(scroll ? *scroll : bounds, bounds);
        const RECT limit = clip ? tp::Intersection(*clip, bounds) : bounds;
        surface->Move(from, dx, dy, limit);
        const RECT to{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
        context->MarkDirty(tp::Intersection(to, limit));
        if (updateRect) *updateRect = tp::Intersection(Uncovered(from, dx, dy), limit);
        return TRUE;
    });
}

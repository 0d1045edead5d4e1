/*
 * Draws the fills, bevels, outlines and small pictures of the controls onto a device context that
 * the caller supplies. The raised, pushed and sunken edges are made of nested one-pixel outlines
 * in the current system colours, and each returns the rectangle left inside it for the caller to
 * go on in. Nothing is kept between calls: a solid brush lives for one fill, and system brushes
 * are only borrowed.
 */
#include "controls/ControlPaint.h"

namespace tessak::platform {

HBRUSH SystemBrush(int colourIndex) {
    return GetSysColorBrush(colourIndex);
}

void FillSolid(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void FillSystem(HDC dc, const RECT& area, int colourIndex) {
    FillRect(dc, &area, SystemBrush(colourIndex));
}

void Outline(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // Nested edges in a very small area can shrink to nothing; the inner outline is then skipped.
    if (IsEmpty(r)) return;
    const OutlineEdges edges = EdgesOf(r);
    for (const RECT& edge : edges.lit)
        FillSolid(dc, edge, topLeft);
    for (const RECT& edge : edges.shaded)
        FillSolid(dc, edge, bottomRight);
}

RECT RaisedEdge(HDC dc, const RECT& area) {
    Outline(dc, area, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_WINDOWFRAME));
    Outline(dc, Inset(area, 1), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
    return Inset(area, 2);
}

RECT PushedEdge(HDC dc, const RECT& area) {
    Outline(dc, area, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    Outline(dc, Inset(area, 1), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    return Inset(area, 2);
}

RECT SunkenEdge(HDC dc, const RECT& area) {
    Outline(dc, area, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Outline(dc, Inset(area, 1), GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
    return Inset(area, 2);
}

RECT HalfSunkenEdge(HDC dc, const RECT& area) {
    Outline(dc, area, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    return Inset(area, 1);
}

void EtchedFrame(HDC dc, const RECT& area) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The light frame lies one pixel right and down of the shadow frame, which is drawn second and
    // wins where they cross. For an area of 0 to 10, light covers 1 to 10 and shadow 0 to 9.
    Outline(dc, RECT{area.left + 1, area.top + 1, area.right, area.bottom}, light, light);
    Outline(dc, RECT{area.left, area.top, area.right - 1, area.bottom - 1}, shadow, shadow);
}

void FocusRectangle(HDC dc, const RECT& r) {
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (LONG x = r.left; x < r.right; x += 2) {
        SetPixelV(dc, x, r.top, ink);
        // The right and bottom of a RECT lie outside it, so the last pixel is one less.
        SetPixelV(dc, x, r.bottom - 1, ink);
    }
    for (LONG y = r.top; y < r.bottom; y += 2) {
        SetPixelV(dc, r.left, y, ink);
        SetPixelV(dc, r.right - 1, y, ink);
    }
}

void DrawPicture(HDC dc, int left, int top, const char* const* rows, int rowCount, COLORREF ink) {
    for (int y = 0; y < rowCount; ++y)
        for (int x = 0; rows[y][x] != '\0'; ++x)
            if (rows[y][x] == 'x') SetPixelV(dc, left + x, top + y, ink);
}

} // namespace tessak::platform

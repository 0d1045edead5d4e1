// What the controls draw with: system colours, edges, frames, focus rectangles and marks, all on
// the public drawing calls.
#pragma once

#include "drawing/Rects.h"
#include "tessak/platform/wingdi.h"

namespace tessak::platform {

// The system colour's own brush, which is never deleted.
HBRUSH SystemBrush(int colourIndex);
void FillSolid(HDC dc, const RECT& area, COLORREF colour);
void FillSystem(HDC dc, const RECT& area, int colourIndex);

// One-pixel outline (EdgesOf): top and left edges in one colour, bottom and right in the other.
void Outline(HDC dc, const RECT& area, COLORREF topLeft, COLORREF bottomRight);
// The two-pixel 3-D edges: a raised button face, a pushed one, and the sunken well of an edit
// box or check box. Each returns the area inside the edge.
RECT RaisedEdge(HDC dc, const RECT& area);
RECT PushedEdge(HDC dc, const RECT& area);
RECT SunkenEdge(HDC dc, const RECT& area);
// A one-pixel sunken line round a static control (SS_SUNKEN).
RECT HalfSunkenEdge(HDC dc, const RECT& area);
// A dotted rectangle, every other pixel, for the control with the keyboard focus.
void FocusRectangle(HDC dc, const RECT& area);
// Two-pixel etched line round a group box.
void EtchedFrame(HDC dc, const RECT& area);

// Small pictures from rows of characters: 'x' is `ink`, '.' is left alone.
void DrawPicture(HDC dc, int left, int top, const char* const* rows, int rowCount, COLORREF ink);

} // namespace tessak::platform

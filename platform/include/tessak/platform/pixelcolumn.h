// A column of pixels in one drawing call: what a run of SetPixelV calls down one column does,
// with one look-up of the device context, one bounds check and one changed rectangle for the
// whole run instead of one each per pixel.
//
// Threads: as SetPixelV, on the window's own thread only.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/wingdi.h"

TESSAK_EXPORT_BEGIN

// What a pixel that cannot be set (one outside the surface) does to the rest of the column.
enum PixelColumnFailure : int {
    PIXELCOLUMN_STOP_AT_FAILURE, // the column ends there, as a loop that stops when SetPixelV fails
    PIXELCOLUMN_SKIP_FAILURES,   // the column goes on, as a loop that ignores SetPixelV's result
};

// Pixel (x, bottom - i) gets colours[i], for i from 0 up to count - 1, in that order: a column
// drawn upwards from `bottom`. Colours are stored as SetPixelV stores them (24 bits). Returns the
// number of pixels set before the first that could not be (count when every one was); 0 with the
// last error set, and nothing drawn, when the context is not usable.
int SetPixelColumnV(HDC dc, int x, int bottom, const COLORREF* colours, int count,
                    PixelColumnFailure failure);

TESSAK_EXPORT_END

// Drawing: device contexts on a window's client area, pixels, brushes, painting, and writing a
// window's surface to a PNG file.
//
// Every window has a pixel surface the size of its client area, filled at creation with its
// class brush (white when the class has none) and resized with the window: the pixels that
// still fit keep their place, new ones get the background. Drawing is pure: nothing reaches a
// screen except through the display back end, which is told of every change.
//
// Threads. A window's surface is read and written from the window's own thread only: GetDC,
// the drawing calls on its device contexts, BeginPaint and SaveWindowSurfacePng from another
// thread fail with ERROR_WINDOW_OF_OTHER_THREAD. Brushes may be made and deleted on any thread.
#pragma once

#include "tessak/platform/types.h"
#include "tessak/platform/winuser.h"

using HGDIOBJ = void*;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A device context on the window's client area; ReleaseDC gives it back with the same window.
// GetDC(null) (the screen) is not offered headless and returns null.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);

// FALSE when the pixel lies outside the surface; colours are stored as given (24 bits).
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
// The colour set, or CLR_INVALID outside the surface.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the surface.
COLORREF GetPixel(HDC dc, int x, int y);

// Moves the pixels of the scroll rectangle (the whole surface when null) by dx, dy, within the
// clip rectangle when one is given. The pixels uncovered by the move are not repainted: they keep
// what they held. The update region and rectangle, when asked for, receive the uncovered area.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
              LPRECT updateRect);

// Brushes. The system colour brushes may also be given as (HBRUSH)(COLOR_xxx + 1).
HBRUSH CreateSolidBrush(COLORREF colour);
// Stock objects are never deleted (DeleteObject answers TRUE and keeps them).
BOOL DeleteObject(HGDIOBJ object);
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
HGDIOBJ GetStockObject(int object);

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Fills the rectangle (clipped to the surface) with the brush; a null brush draws nothing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Painting. InvalidateRect marks an area (the whole client area when null) to be painted; the
// window's thread then gets WM_PAINT once nothing else waits in its queue. BeginPaint validates
// the area and, when asked, sends WM_ERASEBKGND first (DefWindowProcA fills with the class brush).
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Sends WM_PAINT at once when the window has an invalid area.
BOOL UpdateWindow(HWND window);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);

// Writes the window's surface as an 8-bit RGB PNG file; FALSE (with the last error set) when
// the window is not one of the calling thread's or the file cannot be written.
BOOL SaveWindowSurfacePng(HWND window, const char* path);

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

#include "tessak/platform/export.h"

#include "tessak/platform/types.h"
#include "tessak/platform/winuser.h"

TESSAK_EXPORT_BEGIN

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
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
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

// Writes the window's client area as the user sees it (its surface with its visible children and
// their frames over it) as an 8-bit RGB PNG file; FALSE (with the last error set) when
// the window is not one of the calling thread's or the file cannot be written.
BOOL SaveWindowSurfacePng(HWND window, const char* path);

// ---- Fonts and text ----
// A font is a face name, a height and a style; fontconfig matches it to an installed font
// (the best match it has, so "MS Sans Serif" becomes the machine's sans face), and FreeType
// draws its glyphs anti-aliased onto the surface, so a PNG and a screen show the same pixels.
// Where fontconfig finds no font at all, text calls draw nothing and fail with
// ERROR_NOT_FOUND. Text is single-byte, in code page 1252. Fonts may be made, used and
// deleted on any thread; a font selected into a context must outlive its use there.
inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight; // < 0: character height in pixels; > 0: cell height; 0: a default size
    LONG lfWidth;  // 0: the face's own width
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight; // FW_NORMAL, FW_BOLD, ...; 0 is FW_NORMAL
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTA = LOGFONTA*;

inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// A fixed-pitch request (FIXED_PITCH or FF_MODERN) without a face name gets the monospace
// face. Null with the last error set when the face name is not NUL-terminated within
// LF_FACESIZE; a font is made even where no face matches (its use then fails).
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// Fills the font's LOGFONTA (size >= sizeof(LOGFONTA)); returns the bytes written, 0 when the
// object is no font.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// Stock fonts (with GetStockObject): SYSTEM_FONT and DEFAULT_GUI_FONT are the sans face at
// 16 and 11 pixels (8 points), the fixed ones the monospace face at 16 pixels.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Selects a font or a brush into the context and returns the one it had (a new context has
// SYSTEM_FONT and WHITE_BRUSH); null (ERROR_INVALID_HANDLE) for anything else.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// A new context writes black on white, opaque.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// Each returns the previous setting; CLR_INVALID (or 0 for SetBkMode) on a bad context.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

struct TEXTMETRICA {
    LONG tmHeight; // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading; // tmHeight less the character height
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICA = TEXTMETRICA*;
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
// The text calls take `count` characters of the text, or with a count of -1 the text up to its
// NUL; any other negative count fails with ERROR_INVALID_PARAMETER, as does no text with a
// count other than 0.

// The width of the text as TextOutA advances over it and the font's cell height.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);

// Draws the text with its cell's top left at x, y (the background filled first when the mode
// is OPAQUE), clipped to the surface.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
// Draws the text in the rectangle (clipped to it unless DT_NOCLIP): lines end at line ends
// (unless DT_SINGLELINE) and, with DT_WORDBREAK, at the last space that keeps a line within
// the width (a word wider than the rectangle is broken where it must be). DT_VCENTER and
// DT_BOTTOM place a single line. "&x" underlines x and "&&" is "&" unless DT_NOPREFIX
// (DT_HIDEPREFIX: no underline). DT_EXPANDTABS moves a tab to the next stop, every eight
// average characters of the font from the line's start. DT_END_ELLIPSIS cuts a line wider than
// the rectangle where it fits with "..." after it. DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to what the whole text needs. Returns the height of the text,
// 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

TESSAK_EXPORT_END

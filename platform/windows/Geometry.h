// Frames, client areas and coordinates.
#pragma once

#include "windows/WindowTable.h"

namespace tessak::platform {

// The window rectangle for a position and size, clamped for a window of that style to the
// largest window and the 16-bit coordinate range (see WINDOW_MAX_TRACK_WIDTH); negative sizes
// give an empty window.
RECT ClampedWindowRect(DWORD style, int x, int y, int width, int height);

// Whether a window is of the dialog class, whose DS_MODALFRAME gives it a dialog frame.
enum class WindowKind { Ordinary, Dialog };

// How far the non-client area reaches in from each edge of the window rectangle.
RECT NonClientInsets(DWORD style, DWORD exStyle, WindowKind kind);
RECT NonClientInsets(const Window& window);

// The client area's size as a rectangle at (0, 0); never negative.
RECT ClientRectOf(const Window& window);

// With the table's lock held: where the window's client area and window rectangle lie on the
// screen.
POINT ClientOriginOnScreen(WindowTable& table, const Window& window);
RECT ScreenRectOf(WindowTable& table, const Window& window);

} // namespace tessak::platform

// Mouse and keyboard input: capture, key state, and the input a display delivers.
//
// Input reaches windows as posted messages; which window one is for is decided as its thread
// takes it from the queue, so that it goes where the input before it left the focus and the
// capture. A mouse event goes to the window that has the capture, else to the deepest visible,
// enabled child under the pointer (the top-level window itself when there is none); its lParam
// holds the point in that window's client coordinates.
// A key goes to the window with the keyboard focus when that window belongs to the thread of the
// window the key was typed into (a pop-up menu that is tracking holds it), else to that window.
// Input for a disabled top-level window (the owner of a modal dialog, say) or a hidden one is
// dropped.
//
// Threads: every function may be called from any thread; the messages are handled on the
// threads that own the target windows.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/types.h"
#include "tessak/platform/winuser.h"

TESSAK_EXPORT_BEGIN

// Mouse messages' wParam flags.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;

// Virtual keys of the mouse buttons (the keyboard's are in winuser.h).
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;

// The capture belongs to one window of the process at a time; the window gets every mouse
// message until ReleaseCapture (or until it is destroyed). The window losing it gets
// WM_CAPTURECHANGED. Return the window that had it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The high bit is set while the key is down, as the thread has seen it: the state changes when
// a keyboard or mouse message is taken from a queue, so a handler sees the keys as they were
// when its message was made.
SHORT GetKeyState(int virtualKey);

// The point under which a window's children are searched is in its client coordinates; the
// window itself when no visible child is there, null when the point lies outside it.
HWND ChildWindowFromPoint(HWND parent, POINT point);

namespace tessak::platform {

enum class MouseButton { Left, Right };
enum class Press { Down, Up };

// Input as a display delivers it: into top-level window `window` at `point` (its client
// coordinates). The X11 back end calls these for the server's events; headless, tests call them
// to click and type. FALSE when the input was dropped (see above).
BOOL DeliverMouseButton(HWND window, POINT point, MouseButton button, Press press);
BOOL DeliverMouseMove(HWND window, POINT point);
// A key going down or up: WM_KEYDOWN / WM_KEYUP with the virtual key.
BOOL DeliverKey(HWND window, UINT virtualKey, Press press);
// A typed character: WM_CHAR.
BOOL DeliverChar(HWND window, char character);

// Conveniences for tests: a full click (down and up) and text typed character by character
// (each one's key down, WM_CHAR and key up; Return, Tab, Escape and Backspace as their keys).
BOOL DeliverClick(HWND window, POINT point);
BOOL DeliverKeyPress(HWND window, UINT virtualKey);
BOOL DeliverTyping(HWND window, const char* text);

} // namespace tessak::platform

// A mouse message's point, from its lParam (negative where the capture's window gets a point
// outside it).
inline int GET_X_LPARAM(LPARAM lParam) {
    return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
}
inline int GET_Y_LPARAM(LPARAM lParam) {
    return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
}

TESSAK_EXPORT_END

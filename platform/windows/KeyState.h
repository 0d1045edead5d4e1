// Input messages as a thread takes them from its queue: which window each is for, and the keys
// and mouse buttons as the thread has seen them.
#pragma once

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// Called for each message a thread takes from its queue. Keyboard and mouse input posted to a
// top-level window goes to the window with the focus in it, or to the capture's window or the
// child under the pointer (with the point in that window's coordinates).
void RouteInput(MSG& msg);
// Posts a keyboard message typed into a top-level window, to be routed as it is taken; FALSE
// when the window takes no input now (see tessak/platform/input.h).
BOOL PostKeyboardInput(HWND topLevel, UINT message, WPARAM wParam, LPARAM lParam);
// Keeps the key and button state a message carries.
void NoteInputMessage(const MSG& msg);

} // namespace tessak::platform

// The active window: one top-level window of the process at a time.
#pragma once

#include "windows/WindowTable.h"

namespace tessak::platform {

// With the table's lock held. Makes the window's top-level ancestor active (raising it) and
// returns the one active before.
HWND ActivateLocked(WindowTable& table, HWND window);
// With the table's lock held: when `leaving` is active, the topmost other visible top-level
// window becomes active (or none).
void ReplaceActiveLocked(WindowTable& table, HWND leaving);
// With the table's lock held: moves the window within its siblings (HWND_TOP, HWND_BOTTOM or
// after a given sibling).
void PlaceInZOrderLocked(WindowTable& table, Window& window, HWND insertAfter);

} // namespace tessak::platform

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
// With the table's lock held: puts a window that joins its siblings (made, or given a new
// parent) where a new one goes: a top-level window on top of the others, a child below its
// siblings, so the first child made stays first (a dialog's controls keep their template order).
void PlaceJoiningWindowLocked(WindowTable& table, Window& window);

} // namespace tessak::platform

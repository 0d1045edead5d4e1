// Telling the display back end about top-level windows. Each function reads what it needs under
// the window table's lock and calls the back end after releasing it. Child windows, and
// windows not yet announced by NotifyCreated, are skipped.
#pragma once

#include "tessak/platform/winuser.h"

namespace tessak::platform {

void NotifyCreated(HWND window);
void NotifyMoved(HWND window);
void NotifyShown(HWND window, bool visible);
void NotifyCaptioned(HWND window);
// Called for an announced top-level window only, once it has left the table.
void NotifyDestroyed(HWND window);
// On the owning thread: the pixels in `area` (surface coordinates) changed.
void NotifySurfaceChanged(HWND window, const RECT& area);

} // namespace tessak::platform

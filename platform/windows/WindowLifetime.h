// Creating and destroying windows inside the window layer.
#pragma once

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// Destroys the windows of a thread that has ended, without messages to their procedures.
void ForgetWindowsOfThread(DWORD threadId);

} // namespace tessak::platform

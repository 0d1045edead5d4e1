// Visibility, position and z-order changes inside the window layer.
#pragma once

#include "tessak/platform/winuser.h"

namespace tessak::platform {

enum class Visibility { Hidden, Shown };
enum class Activation { Keep, Activate };
enum class Announce { Silently, WithShowWindow };

// On the owning thread: shows or hides the window and returns whether it was visible before.
bool SetVisible(HWND window, Visibility visibility, Activation activation, Announce announce);

} // namespace tessak::platform

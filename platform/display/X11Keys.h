// X key events as the window layer's key strokes: the virtual-key code of the key (from its
// unshifted symbol) and the characters it types.
#pragma once

#include <X11/Xlib.h>

#include "windows/KeyboardInput.h"

namespace tessak::platform {

// Zero for a key without a virtual-key code.
UINT VirtualKeyOf(KeySym symbol);
KeyStroke KeyStrokeOf(XKeyEvent event);

} // namespace tessak::platform

// Keys typed on a screen, delivered to windows as the system delivers them: posted
// WM_KEYDOWN, WM_CHAR for each character typed, WM_KEYUP, each for the window that has the
// focus in `topLevel` when its thread takes it (tessak/platform/input.h). The display back end
// calls these from its own thread.
#pragma once

#include <string>

#include "tessak/platform/types.h"

namespace tessak::platform {

struct KeyStroke {
    UINT virtualKey = 0;
    UINT scanCode = 0;
    std::string characters; // code page 1252; empty for keys that type nothing
};

void DeliverKeyDown(HWND topLevel, const KeyStroke& key);
void DeliverKeyUp(HWND topLevel, const KeyStroke& key);

} // namespace tessak::platform

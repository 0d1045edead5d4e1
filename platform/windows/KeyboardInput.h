// Keys typed on a screen, delivered to windows as the system delivers them: posted
// WM_KEYDOWN, WM_CHAR for each character typed, WM_KEYUP. The display back end calls these
// from its own thread.
#pragma once

#include <string>

#include "tessak/platform/types.h"

namespace tessak::platform {

struct KeyStroke {
    UINT virtualKey = 0;
    UINT scanCode = 0;
    std::string characters; // code page 1252; empty for keys that type nothing
};

// The window that has the focus where it is `topLevel` or lies inside it, else `topLevel`.
HWND KeyboardTarget(HWND topLevel);
void DeliverKeyDown(HWND topLevel, const KeyStroke& key);
void DeliverKeyUp(HWND topLevel, const KeyStroke& key);

} // namespace tessak::platform

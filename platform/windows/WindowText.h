// The caption DefWindowProcA keeps for each window.
#pragma once

#include <string>

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// Replaces the stored caption (null means empty) and tells the display back end; FALSE when the
// window is gone.
LRESULT StoreText(HWND window, LPCSTR text);
std::string StoredText(HWND window);
// Copies as much as fits with its NUL into a buffer of `size` bytes; returns the characters
// copied.
LRESULT CopyText(const std::string& text, LPSTR buffer, WPARAM size);

} // namespace tessak::platform

// The caption DefWindowProcA keeps for each window.
#pragma once

#include <cstddef>
#include <string_view>

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// Replaces the stored caption (null means empty) and tells the display back end; FALSE when the
// window is gone or the caption cannot be stored (ERROR_NOT_ENOUGH_MEMORY).
LRESULT StoreText(HWND window, LPCSTR text);
// Replaces `removed` bytes at `start` of the stored caption with `insert`, as StoreText would
// store the whole: a control that keeps a long text changes what it changed, and no more.
LRESULT ReplaceStoredText(HWND window, std::size_t start, std::size_t removed,
                          std::string_view insert);
// Copy as much of the stored caption as fits with its NUL into a buffer of `size` bytes, or give
// its length, without allocating; 0 when the window is gone.
LRESULT CopyStoredText(HWND window, LPSTR buffer, WPARAM size);
std::size_t StoredTextLength(HWND window);
// Copies as much as fits with its NUL into a buffer of `size` bytes; returns the characters
// copied.
LRESULT CopyText(std::string_view text, LPSTR buffer, WPARAM size);

} // namespace tessak::platform

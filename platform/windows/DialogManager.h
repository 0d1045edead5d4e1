// The dialog class's own handling of messages its dialog procedure leaves: the default button
// (DM_GETDEFID, DM_SETDEFID), the focus given to the first tab stop, and what a modal loop
// needs to know of EndDialog.
#pragma once

#include <optional>

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// True when the message was handled, with its answer in `result`.
bool DialogManagerDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The result EndDialog gave the dialog, once it has been called.
std::optional<INT_PTR> EndedDialogResult(HWND dialog);

} // namespace tessak::platform

// The window procedures of the standard control classes, registered as the layer loads.
#pragma once

#include "tessak/platform/winuser.h"

namespace tessak::platform {

WNDPROC ButtonProcedure();
WNDPROC StaticProcedure();
WNDPROC EditProcedure();
WNDPROC ListBoxProcedure();
WNDPROC ComboBoxProcedure();
WNDPROC ProgressBarProcedure();
WNDPROC PopupMenuProcedure();

// The class of a tracking pop-up menu's window.
inline constexpr const char* kPopupMenuClass = "#32768";

} // namespace tessak::platform

/*
 * Registers a window class for each control kind while static objects are initialised, so windows
 * can be created by class name without a set-up call. Each class pairs a procedure from
 * ControlClasses.h with the system colour of its background.
 */
#include "controls/ControlClasses.h"

#include "controls/ControlState.h"

namespace tessak::platform {
namespace {

ATOM RegisterControl(LPCSTR name, WNDPROC procedure, int background) {
    WNDCLASSA control{};
    control.style = CS_GLOBALCLASS | CS_PARENTDC | CS_DBLCLKS;
    control.lpfnWndProc = procedure;
    // ControlProcedure stores its state pointer in these extra bytes, so a class registered
    // without them could not keep any state.
    control.cbWndExtra = kControlStateValues * static_cast<int>(sizeof(LONG_PTR));
    control.hbrBackground = GetSysColorBrush(background);
    control.lpszClassName = name;
    return RegisterClassA(&control);
}

bool RegisterControls() {
    RegisterControl("BUTTON", ButtonProcedure(), COLOR_BTNFACE);
    RegisterControl("STATIC", StaticProcedure(), COLOR_BTNFACE);
    RegisterControl("EDIT", EditProcedure(), COLOR_WINDOW);
    RegisterControl("LISTBOX", ListBoxProcedure(), COLOR_WINDOW);
    RegisterControl("COMBOBOX", ComboBoxProcedure(), COLOR_WINDOW);
    RegisterControl("msctls_progress32", ProgressBarProcedure(), COLOR_BTNFACE);
    RegisterControl(kPopupMenuClass, PopupMenuProcedure(), COLOR_MENU);
    return true;
}

// The control classes exist as soon as the layer is loaded, as the system's do.
[[maybe_unused]] const bool controlsRegistered = RegisterControls();

} // namespace
} // namespace tessak::platform

// The registered window classes.
#pragma once

#include <memory>
#include <string>

#include "tessak/platform/winuser.h"

namespace tessak::platform {

struct WindowClass {
    std::string name;
    ATOM atom;
    WNDCLASSA info; // lpszClassName points into `name`; lpszMenuName is kept only if numeric
    std::string menuName;
};

// The class of that name (or atom, given as MAKEINTRESOURCEA), or null with
// ERROR_CANNOT_FIND_WND_CLASS set.
std::shared_ptr<const WindowClass> FindWindowClass(LPCSTR nameOrAtom);

// The dialog box class's name, which WC_DIALOG stands for.
inline constexpr const char* kDialogClassName = "#32770";

} // namespace tessak::platform

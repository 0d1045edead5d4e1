// The registered window classes.
#pragma once

#include <atomic>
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

// A class of the layer's own registered on first use, by the first call that succeeds: one that
// fails (memory running out) leaves the next to try again, where a once-flag would keep the
// failure for good. A class of that name already there counts as registered.
class WindowClassRegistration {
public:
    bool Ensure(const WNDCLASSA& windowClass);

private:
    std::atomic<bool> registered_{false};
};

// The dialog box class's name, which WC_DIALOG stands for.
inline constexpr const char* kDialogClassName = "#32770";

} // namespace tessak::platform

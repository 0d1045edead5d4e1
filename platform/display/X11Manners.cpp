/*
 * Writes the properties by which a window manager learns a window's class, focus wish,
 * decorations, position and size limits. Of interns the atoms once per connection, and the other
 * methods use them with the stored display, which must stay open as long as the object is used.
 * Whether a manager runs is asked of the server on each call, so the answer can change between
 * calls.
 */
#include "display/X11Manners.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

// The Motif window-manager hints' bits.
constexpr long kHintFunctions = 1, kHintDecorations = 2;
// Bit 1 is left out because in Motif it means "all", with the other bits then taking functions
// away. The same holds for the decorations.
constexpr long kFunctionResize = 2, kFunctionMove = 4, kFunctionMinimize = 8,
               kFunctionMaximize = 16, kFunctionClose = 32;
constexpr long kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16,
               kDecorMinimize = 32, kDecorMaximize = 64;

// True when all the bits are set. WS_CAPTION consists of two bits, so a plain non-zero test would
// take a window with WS_BORDER alone for one with a title.
bool Has(DWORD style, DWORD bits) {
    return (style & bits) == bits;
}

// The window belongs to the program: its name is the instance, the same capitalised the class.
void SetClass(Display* display, ::Window window) {
    std::string name = program_invocation_short_name ? program_invocation_short_name : "tessak";
    std::string type = name;
    if (!type.empty() && type[0] >= 'a' && type[0] <= 'z')
        type[0] = static_cast<char>(type[0] - 32);
    // XClassHint wants mutable pointers, hence the local strings; Xlib writes their text into a
    // property, so they need to last just for the call.
    XClassHint hint{name.data(), type.data()};
    XSetClassHint(display, window, &hint);
}

// With another property type the call still succeeds but returns no items, so type and count are
// checked as well.
bool RootNamesManager(Display* display, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && count == 1;
    // Xlib may allocate the buffer even when the answer is no, so it is freed on either outcome.
    if (data) XFree(data);
    return named;
}

} // namespace

MotifHints MotifHintsOf(DWORD style) {
    // Moving is allowed whatever the style. For WS_CAPTION | WS_SYSMENU the functions come to 4 +
    // 32 = 36 and the decorations to 2 + 8 + 16 = 26.
    MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove, 0, 0, 0};
    if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) hints.decorations |= kDecorBorder;
    if (Has(style, WS_CAPTION)) hints.decorations |= kDecorTitle;
    if (style & WS_THICKFRAME) {
        hints.functions |= kFunctionResize;
        hints.decorations |= kDecorResize;
    }
    if (style & WS_SYSMENU) {
        hints.functions |= kFunctionClose;
        hints.decorations |= kDecorMenu;
    }
    if (style & WS_MINIMIZEBOX) {
        hints.functions |= kFunctionMinimize;
        hints.decorations |= kDecorMinimize;
    }
    if (style & WS_MAXIMIZEBOX) {
        hints.functions |= kFunctionMaximize;
        hints.decorations |= kDecorMaximize;
    }
    return hints;
}

X11Manners X11Manners::Of(Display* display) {
    X11Manners manners;
    manners.display_ = display;
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    manners.screenManager_ = XInternAtom(display, selection.c_str(), False);
    manners.supportingCheck_ = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    manners.motifHints_ = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    return manners;
}

bool X11Manners::ManagerRunning() const {
    return XGetSelectionOwner(display_, screenManager_) != 0 ||
           RootNamesManager(display_, supportingCheck_);
}

void X11Manners::Introduce(::Window window, DWORD style) const {
    SetClass(display_, window);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display_, window, &hints);
    const MotifHints motif = MotifHintsOf(style);
    // Format 32 means an array of long to Xlib, even where long has 64 bits; an array of 32-bit
    // integers would be misread there.
    const long values[5] = {motif.flags, motif.functions, motif.decorations, motif.inputMode,
                            motif.status};
    XChangeProperty(display_, window, motifHints_, motifHints_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 5);
}

void X11Manners::Place(::Window window, const RECT& placed, DWORD style, X11Framing framing) const {
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PWinGravity;
    hints.x = placed.left;
    hints.y = placed.top;
    hints.win_gravity = framing == X11Framing::ByManager ? StaticGravity : NorthWestGravity;
    if (!(style & WS_THICKFRAME)) {
        hints.flags |= PMinSize | PMaxSize;
        // Equal minimum and maximum forbid resizing. An empty rectangle still gives 1, since X
        // windows cannot have a zero side.
        hints.min_width = hints.max_width = std::max<int>(1, placed.right - placed.left);
        hints.min_height = hints.max_height = std::max<int>(1, placed.bottom - placed.top);
    }
    // This replaces the whole property, so a window that has gained WS_THICKFRAME loses its
    // earlier size limits at the next call.
    XSetWMNormalHints(display_, window, &hints);
}

} // namespace tessak::platform

/*
 * Shows a message box as an X window of its own and turns its events into the chosen button. Open
 * prepares the picture first, then creates the window, sets its hints and maps it. After that the
 * owner feeds events to Handle, which returns 0 until a key, a click or a close request picks an
 * answer. The picture keeps the layout and the held button; painting copies parts of it to the
 * window.
 */
#include "display/X11MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "display/X11Image.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

// The server fills exposed areas with this grey before Draw puts the picture there.
constexpr unsigned long kFace = 0xC0C0C0;

} // namespace

std::unique_ptr<X11MessageBox> X11MessageBox::Open(const X11BoxServer& server,
                                                   const MessageBoxRequest& request,
                                                   const RECT& over, ::Window transientFor) {
    // Made before anything exists on the server, so a failure here leaves nothing to undo.
    auto picture = MessageBoxPicture::Make(request);
    if (!picture) return nullptr;
    std::unique_ptr<X11MessageBox> box(new X11MessageBox(server, std::move(*picture)));
    box->Create(over, transientFor, request.caption);
    return box;
}

X11MessageBox::X11MessageBox(const X11BoxServer& server, MessageBoxPicture picture)
    : server_(server), picture_(std::move(picture)) {}

X11MessageBox::~X11MessageBox() {
    // The constructor makes neither the GC nor the window; Create does, so both are checked before
    // being freed.
    if (gc_ != nullptr) XFreeGC(server_.display, gc_);
    if (window_ != 0) XDestroyWindow(server_.display, window_);
}

void X11MessageBox::Create(const RECT& over, ::Window transientFor, const std::string& caption) {
    Display* display = server_.display;
    const int screen = DefaultScreen(display);
    const MessageBoxLayout& layout = picture_.Layout();
    // Centres the box and keeps it on the screen: over an owner from 100 to 500, a box 300 wide
    // starts at (600 - 300) / 2 = 150. The inner max keeps the upper limit at 0 or more for a box
    // wider than the screen, since std::clamp needs its limits in order.
    const int x = std::clamp<int>((over.left + over.right - layout.width) / 2, 0,
                                  std::max(0, DisplayWidth(display, screen) - layout.width));
    const int y = std::clamp<int>((over.top + over.bottom - layout.height) / 2, 0,
                                  std::max(0, DisplayHeight(display, screen) - layout.height));
    XSetWindowAttributes attributes{};
    attributes.background_pixel = kFace;
    // Handle depends on this mask: StructureNotifyMask brings the MapNotify that sets the focus,
    // and a click needs both press and release.
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    window_ = XCreateWindow(display, DefaultRootWindow(display), x, y, layout.width, layout.height,
                            0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWEventMask, &attributes);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    XStoreName(display, window_, caption.c_str());
    // The hints go before mapping because a window manager reads them when the window is mapped.
    SetHints(x, y, transientFor);
    XMapRaised(display, window_);
}

// A window manager keeps the box where it was put, at its size, above its owner, as a dialog,
// and gives it the keyboard; its close box asks rather than kills.
void X11MessageBox::SetHints(int x, int y, ::Window transientFor) {
    Display* display = server_.display;
    XSizeHints size{};
    size.flags = USPosition | PPosition | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    size.min_width = size.max_width = picture_.Layout().width;
    size.min_height = size.max_height = picture_.Layout().height;
    XSetWMNormalHints(display, window_, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window_, &hints);
    // With this protocol set, a close request arrives as a ClientMessage for Handle.
    XSetWMProtocols(display, window_, &server_.deleteWindow, 1);
    if (transientFor != 0) XSetTransientForHint(display, window_, transientFor);
    XChangeProperty(display, window_, server_.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&server_.dialogType), 1);
}

int X11MessageBox::Handle(const XEvent& event) {
    switch (event.type) {
    case Expose:
        Draw(RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                  event.xexpose.y + event.xexpose.height});
        return 0;
    case MapNotify:
        // Without a window manager nobody else hands the box the keyboard.
        XSetInputFocus(server_.display, window_, RevertToParent, CurrentTime);
        return 0;
    case KeyPress:
        return Key(event.xkey);
    case ButtonPress:
    case ButtonRelease:
        return Click(event.xbutton);
    case ClientMessage:
        return static_cast<Atom>(event.xclient.data.l[0]) == server_.deleteWindow
                   ? EscapeButton(picture_.Style())
                   : 0;
    default:
        return 0;
    }
}

int X11MessageBox::Key(XKeyEvent key) {
    // Index 0 takes the unshifted symbol, so Shift with Return still answers.
    const KeySym symbol = XLookupKeysym(&key, 0);
    if (symbol == XK_Return || symbol == XK_KP_Enter) return DefaultButton(picture_.Style());
    if (symbol == XK_Escape) return EscapeButton(picture_.Style());
    return 0;
}

// A button answers when the mouse is pressed and released on it, as buttons do; released
// elsewhere it springs back and answers nothing.
int X11MessageBox::Click(const XButtonEvent& button) {
    if (button.button != Button1) return 0;
    const int at = picture_.ButtonAt(button.x, button.y);
    if (button.type == ButtonPress) {
        // Hold changes which button is held and returns the area to repaint, so Draw sends just
        // that part.
        Draw(picture_.Hold(at));
        return 0;
    }
    const int held = picture_.Held();
    if (held < 0) return 0;
    Draw(picture_.Hold(-1));
    // A held button is 0 or more here, so an equal `at` is a valid index. Pressing button 0 and
    // releasing over button 1 returns 0.
    return held == at ? ButtonsOf(picture_.Style())[static_cast<std::size_t>(at)].id : 0;
}

void X11MessageBox::Draw(const RECT& area) {
    // The picture starts at the window's corner, so event coordinates and picture coordinates
    // agree without an offset.
    PutSurface(server_.display, window_, gc_, picture_.Pixels(), area, 0, 0);
}

} // namespace tessak::platform

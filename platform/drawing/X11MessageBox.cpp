/*
 * Shows one message box as its own X window and turns the events sent to that window into an
 * answer. Open loads a font, the constructor breaks the text into lines and lays out the box by
 * that font's measures, and Create puts the window on the screen. Nothing is painted until the
 * server's first Expose reaches Handle, which also routes keys and clicks and returns the chosen
 * button's id, or 0 while there is none. No lock is taken here: X11Display calls Open and Handle
 * while holding its own.
 */
#include "drawing/X11MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

// Raw server pixels with red in the high byte, not COLORREFs; X11Display::Open turns away screens
// whose colour masks differ.
constexpr unsigned long kFace = 0xC0C0C0;
constexpr unsigned long kLight = 0xFFFFFF;
constexpr unsigned long kShadow = 0x808080;
constexpr unsigned long kInk = 0x000000;

// A plain proportional font where the server has one; "fixed" is on every server.
XFontStruct* LoadFont(Display* display) {
    // Tried in order: XLoadQueryFont gives null for a name the server cannot match, and the next
    // is asked for.
    for (const char* name : {"-*-helvetica-medium-r-normal--12-*-*-*-p-*-iso8859-1", "fixed"})
        if (XFontStruct* font = XLoadQueryFont(display, name)) return font;
    return nullptr;
}

int TextWidthIn(XFontStruct* font, std::string_view text) {
    // Counts each byte as one character, as XDrawString does when it draws the same text.
    return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

int WidestLine(XFontStruct* font, const std::vector<std::string>& lines) {
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, TextWidthIn(font, line));
    return widest;
}

// The right and bottom edges are outside, so buttons that share an edge never both claim a point.
bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

std::unique_ptr<X11MessageBox> X11MessageBox::Open(const X11BoxServer& server,
                                                   const MessageBoxRequest& request,
                                                   const RECT& over, ::Window transientFor) {
    // Loaded before the box exists because its whole layout depends on the font's measures; the
    // box then owns the font and its destructor frees it.
    XFontStruct* font = LoadFont(server.display);
    if (font == nullptr) return nullptr;
    std::unique_ptr<X11MessageBox> box(new X11MessageBox(server, font, request));
    box->Create(over, transientFor, request.caption);
    return box;
}

// The layout is computed from `lines_`, so that member must be declared before `layout_`: members
// are initialised in declaration order, not in the order written here.
X11MessageBox::X11MessageBox(const X11BoxServer& server, XFontStruct* font,
                             const MessageBoxRequest& request)
    : server_(server), font_(font), style_(request.style),
      lines_(BreakIntoLines(request.text, kMessageBoxTextWidth,
                            [font](std::string_view s) { return TextWidthIn(font, s); })),
      layout_(LayOutMessageBox(WidestLine(font, lines_), lines_.size(),
                               font->ascent + font->descent, ButtonsOf(request.style).size())) {}

// Sends requests on the display, so the connection must still be open when a box is destroyed.
X11MessageBox::~X11MessageBox() {
    if (gc_ != nullptr) XFreeGC(server_.display, gc_);
    if (window_ != 0) XDestroyWindow(server_.display, window_);
    XFreeFont(server_.display, font_);
}

void X11MessageBox::Create(const RECT& over, ::Window transientFor, const std::string& caption) {
    Display* display = server_.display;
    const int screen = DefaultScreen(display);
    // Centred over `over`, then pushed back onto the screen: a 300 wide box over 900 to 1100 would
    // start at 850, but a 1024 wide screen limits it to 724. The inner max keeps the upper bound
    // from falling below 0, which std::clamp requires, so a box wider than the screen starts at 0.
    const int x = std::clamp<int>((over.left + over.right - layout_.width) / 2, 0,
                                  std::max(0, DisplayWidth(display, screen) - layout_.width));
    const int y = std::clamp<int>((over.top + over.bottom - layout_.height) / 2, 0,
                                  std::max(0, DisplayHeight(display, screen) - layout_.height));
    XSetWindowAttributes attributes{};
    attributes.background_pixel = kFace;
    // StructureNotifyMask brings the MapNotify on which Handle takes the keyboard focus.
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    window_ = XCreateWindow(display, DefaultRootWindow(display), x, y, layout_.width,
                            layout_.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWEventMask, &attributes);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    XSetFont(display, gc_, font_->fid);
    XStoreName(display, window_, caption.c_str());
    // Set before mapping, since a window manager reads these hints when the window asks to be
    // mapped.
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
    size.min_width = size.max_width = layout_.width;
    size.min_height = size.max_height = layout_.height;
    XSetWMNormalHints(display, window_, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window_, &hints);
    XSetWMProtocols(display, window_, &server_.deleteWindow, 1);
    if (transientFor != 0) XSetTransientForHint(display, window_, transientFor);
    // Format 32 data is passed to Xlib as an array of longs, whatever their size, and an Atom is
    // one.
    XChangeProperty(display, window_, server_.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&server_.dialogType), 1);
}

int X11MessageBox::Handle(const XEvent& event) {
    switch (event.type) {
    case Expose:
        // Exposures come in runs whose count falls to 0; Draw repaints everything, so the last one
        // is enough.
        if (event.xexpose.count == 0) Draw();
        return 0;
    // The server refuses focus to a window that is not yet viewable, so this waits for the
    // mapping.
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
                   ? EscapeButton(style_)
                   : 0;
    default:
        return 0;
    }
}

int X11MessageBox::Key(XKeyEvent key) {
    // Index 0 is the key's unshifted symbol, so Shift makes no difference. XLookupKeysym wants a
    // non-const event, hence the copy taken as parameter.
    const KeySym symbol = XLookupKeysym(&key, 0);
    if (symbol == XK_Return || symbol == XK_KP_Enter) return DefaultButton(style_);
    if (symbol == XK_Escape) return EscapeButton(style_);
    return 0;
}

// A button answers when the mouse is pressed and released on it, as buttons do; released
// elsewhere it springs back and answers nothing.
int X11MessageBox::Click(const XButtonEvent& button) {
    if (button.button != Button1) return 0;
    const int at = ButtonAt(button.x, button.y);
    if (button.type == ButtonPress) {
        // A press outside the buttons stores -1, so releasing over a button afterwards answers
        // nothing.
        pressed_ = at;
        if (at >= 0) DrawButton(static_cast<std::size_t>(at));
        return 0;
    }
    const int held = pressed_;
    // Cleared before the redraw, because DrawButton reads it to choose between sunken and raised.
    pressed_ = -1;
    if (held < 0) return 0;
    DrawButton(static_cast<std::size_t>(held));
    // `held` is not negative here, so when the two are equal `at` is a valid index too.
    return held == at ? ButtonsOf(style_)[static_cast<std::size_t>(at)].id : 0;
}

int X11MessageBox::ButtonAt(int x, int y) const {
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
        if (Inside(layout_.buttons[i], x, y)) return static_cast<int>(i);
    return -1;
}

void X11MessageBox::Draw() {
    Display* display = server_.display;
    XSetForeground(display, gc_, kFace);
    XFillRectangle(display, window_, gc_, 0, 0, layout_.width, layout_.height);
    XSetForeground(display, gc_, kInk);
    // XDrawString takes the baseline, not the top: with text.y 10, ascent 11 and line height 14,
    // the third line is drawn at 10 + 11 + 28 = 49.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        XDrawString(display, window_, gc_, layout_.text.x,
                    layout_.text.y + font_->ascent + static_cast<int>(i) * layout_.lineHeight,
                    lines_[i].data(), static_cast<int>(lines_[i].size()));
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
        DrawButton(i);
}

// A raised button (sunken while held), the default one with a dark outline.
void X11MessageBox::DrawButton(std::size_t index) {
    Display* display = server_.display;
    const RECT& r = layout_.buttons[index];
    // One less than the real size, as XDrawRectangle covers one pixel more each way: a button from
    // 10 to 85 gives 74, and its outline spans 10 to 84. The fill adds the pixel back.
    const int width = r.right - r.left - 1, height = r.bottom - r.top - 1;
    const bool held = pressed_ == static_cast<int>(index);
    XSetForeground(display, gc_, kFace);
    XFillRectangle(display, window_, gc_, r.left, r.top, width + 1, height + 1);
    XSetForeground(display, gc_, held ? kShadow : kLight);
    XDrawLine(display, window_, gc_, r.left + 1, r.top + 1, r.left + width - 1, r.top + 1);
    XDrawLine(display, window_, gc_, r.left + 1, r.top + 1, r.left + 1, r.top + height - 1);
    XSetForeground(display, gc_, held ? kLight : kShadow);
    XDrawLine(display, window_, gc_, r.left + 1, r.top + height - 1, r.left + width - 1,
              r.top + height - 1);
    XDrawLine(display, window_, gc_, r.left + width - 1, r.top + 1, r.left + width - 1,
              r.top + height - 1);
    XSetForeground(display, gc_, index == DefaultButtonIndex(style_) ? kInk : kShadow);
    XDrawRectangle(display, window_, gc_, r.left, r.top, width, height);
    XSetForeground(display, gc_, kInk);
    DrawCentred(ButtonsOf(style_)[index].label, r);
}

void X11MessageBox::DrawCentred(const std::string& text, const RECT& in) {
    const int x = (in.left + in.right - TextWidthIn(font_, text)) / 2;
    // The top of the centred text plus the ascent gives the baseline: between 100 and 123, with
    // ascent 11 and descent 3, it is (223 + 8) / 2 = 115, so the text spans 104 to 118.
    const int y = (in.top + in.bottom + font_->ascent - font_->descent) / 2;
    XDrawString(server_.display, window_, gc_, x, y, text.data(), static_cast<int>(text.size()));
}

} // namespace tessak::platform

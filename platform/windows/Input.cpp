// Input from a display (or a test) to the windows it is meant for, as posted messages.
#include <atomic>
#include <cctype>
#include <optional>

#include "kernel/CallBoundary.h"
#include "tessak/platform/input.h"
#include "windows/Geometry.h"
#include "windows/KeyState.h"
#include "windows/WindowTable.h"

namespace tp = tessak::platform;

namespace {

// The buttons and modifier keys held, as delivered so far, for the mouse messages' wParam.
std::atomic<WPARAM> heldFlags{0};

// 0 for other keys makes Hold change nothing: or-ing 0 and and-ing ~0 both leave the flags as they
// were.
WPARAM FlagOf(UINT virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
        return MK_SHIFT;
    case VK_CONTROL:
        return MK_CONTROL;
    default:
        return 0;
    }
}

// Changes the bit in one atomic step, so threads delivering at once don't lose each other's flags.
void Hold(WPARAM flag, tp::Press press) {
    if (press == tp::Press::Down)
        heldFlags.fetch_or(flag);
    else
        heldFlags.fetch_and(~flag);
}

// With the table's lock held: the top-level window if it takes input now.
tp::Window* AcceptingTopLevel(tp::WindowTable& table, HWND handle) {
    tp::Window* window = table.Find(handle);
    if (!window || window->IsChild() || window->state != tp::WindowState::Alive) return nullptr;
    if (!(window->style & WS_VISIBLE) || (window->style & WS_DISABLED)) return nullptr;
    return window;
}

bool TakesPointer(const tp::Window& child) {
    return (child.style & WS_VISIBLE) && !(child.style & WS_DISABLED);
}

// With the table's lock held: the deepest child under `point` (the parent's client coordinates)
// that takes the pointer, or the parent itself.
HWND DeepestAt(tp::WindowTable& table, const tp::Window& parent, POINT point) {
    // The first child that contains the point is taken and its siblings aren't tried, so the order
    // of `children` decides between overlapping ones. Hidden and disabled children let the point
    // through to what follows.
    for (HWND handle : parent.children) {
        const tp::Window* child = table.Find(handle);
        if (!child || !TakesPointer(*child) || !PtInRect(&child->rect, point)) continue;
        const RECT insets = tp::NonClientInsets(*child);
        // Child rectangles are in the parent's client coordinates, so the child's corner and its
        // frame are both taken off: (50, 40) in a child at (20, 10) with insets of 2 becomes (28,
        // 28).
        const POINT inner{point.x - child->rect.left - insets.left,
                          point.y - child->rect.top - insets.top};
        return DeepestAt(table, *child, inner);
    }
    return parent.handle;
}

struct Aim {
    HWND window;
    POINT point; // in the aimed window's client coordinates
};

// The capture's window, else the one under the pointer.
std::optional<Aim> AimMouse(HWND handle, POINT point) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* top = table.Find(handle);
    if (!top) return std::nullopt;
    tp::Window* captured = table.Find(table.capture);
    // A capture handle that is no longer in the table counts as no capture. DeepestAt falls back
    // to `top` itself, so there is a target either way.
    tp::Window* target = captured ? captured : table.Find(DeepestAt(table, *top, point));
    const POINT from = tp::ClientOriginOnScreen(table, *top);
    const POINT to = tp::ClientOriginOnScreen(table, *target);
    // Converts by way of the screen. With origins (100, 100) and (130, 120), the point (5, 5)
    // becomes (-25, -15); negative values are normal while a captured window lies elsewhere.
    return Aim{target->handle, POINT{point.x + from.x - to.x, point.y + from.y - to.y}};
}

bool Accepts(HWND handle) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    return AcceptingTopLevel(table, handle) != nullptr;
}

// Packs the low 16 bits of both coordinates: -25 is stored as 0xFFE7, which GET_X_LPARAM reads
// back as -25. The DWORD cast keeps a negative y from filling the upper half of a 64-bit LPARAM
// with ones.
LPARAM PointParam(POINT point) {
    return static_cast<LPARAM>(
        static_cast<DWORD>(MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
}

// Input goes to the top-level window's queue; which of its windows it is for is decided as it
// is taken out (RouteInput), when the focus and capture are those the earlier input left.
BOOL PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Accepts releases the table's lock before PostMessageA is called. A hidden, disabled or child
    // window gets FALSE and nothing is queued.
    return Accepts(window) && PostMessageA(window, message, wParam, lParam);
}

// Reads the flags after Hold has run, so a button-down message includes its own button and a
// button-up message doesn't.
BOOL PostMouse(HWND window, POINT point, UINT message) {
    return PostInput(window, message, heldFlags.load(), PointParam(point));
}

// With the table's lock held: the top-level window a window lies in.
const tp::Window* TopLevelOf(tp::WindowTable& table, const tp::Window* window) {
    // Ends with null if a parent on the way isn't in the table.
    while (window && window->IsChild())
        window = table.Find(window->parent);
    return window;
}

// The focus window when it lies in `handle` or in a visible window `handle` owns (a tracking
// pop-up menu, say); else `handle` itself.
HWND AimKeys(HWND handle) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    const tp::Window* top = TopLevelOf(table, table.Find(table.focus));
    // For a top-level window `parent` is its owner, which is how a focus inside an owned pop-up
    // receives keys posted to the owner.
    if (top && (top->style & WS_VISIBLE) && (top->handle == handle || top->parent == handle))
        return table.focus;
    return handle;
}

bool IsKeyboard(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
           message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool IsMouse(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

bool IsTopLevel(HWND handle) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    const tp::Window* window = table.Find(handle);
    return window && !window->IsChild();
}

UINT VirtualKeyOf(char character) {
    // The <cctype> functions need a value in the unsigned char range; a negative char would be
    // undefined behaviour.
    const auto c = static_cast<unsigned char>(character);
    // Virtual keys for letters are the capitals, so 'a' and 'A' both give 65. Punctuation ends in
    // the default 0, and Type then sends the character without a key.
    if (std::isalpha(c)) return static_cast<UINT>(std::toupper(c));
    if (std::isdigit(c)) return c;
    switch (c) {
    case '\r':
    case '\n':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case 0x1B:
        return VK_ESCAPE;
    case '\b':
        return VK_BACK;
    case ' ':
        return VK_SPACE;
    default:
        return 0;
    }
}

// Covers just the keys with a fixed character. A letter key gives 0, so DeliverKeyPress sends it
// down and up without WM_CHAR.
char CharacterOf(UINT virtualKey) {
    switch (virtualKey) {
    case VK_RETURN:
        return '\r';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_BACK:
        return '\b';
    case VK_SPACE:
        return ' ';
    default:
        return 0;
    }
}

// Posts key down, character, key up, in the order a keyboard gives them. A zero key or character
// leaves out its part, and the first refusal ends the sequence.
BOOL Type(HWND window, UINT virtualKey, char character) {
    BOOL ok = TRUE;
    if (virtualKey) ok = tp::DeliverKey(window, virtualKey, tp::Press::Down);
    if (ok && character) ok = tp::DeliverChar(window, character);
    if (ok && virtualKey) ok = tp::DeliverKey(window, virtualKey, tp::Press::Up);
    return ok;
}

} // namespace

namespace tessak::platform {

// Aims a message again if it is addressed to a top-level window; one addressed to a child keeps
// its target. The point is rewritten together with the window, since it is relative to the window
// that receives it.
void RouteInput(MSG& msg) {
    if (IsTopLevel(msg.hwnd)) {
        if (IsKeyboard(msg.message)) msg.hwnd = AimKeys(msg.hwnd);
        if (IsMouse(msg.message))
            if (const auto aim =
                    AimMouse(msg.hwnd, POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)})) {
                msg.hwnd = aim->window;
                msg.lParam = PointParam(aim->point);
            }
    }
    // Comes last, so it sees the final window and point; it is called for messages that weren't
    // aimed again too.
    NoteInputMessage(msg);
}

BOOL DeliverMouseButton(HWND window, POINT point, MouseButton button, Press press) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const bool left = button == MouseButton::Left;
        // Done even if the post is then refused, so a button released over a disabled window
        // doesn't stay held.
        Hold(left ? MK_LBUTTON : MK_RBUTTON, press);
        const UINT message = press == Press::Down ? (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN)
                                                  : (left ? WM_LBUTTONUP : WM_RBUTTONUP);
        return PostMouse(window, point, message);
    });
}

BOOL DeliverMouseMove(HWND window, POINT point) {
    return tp::Guarded<BOOL>(FALSE,
                             [&]() -> BOOL { return PostMouse(window, point, WM_MOUSEMOVE); });
}

BOOL PostKeyboardInput(HWND topLevel, UINT message, WPARAM wParam, LPARAM lParam) {
    // Shift and Control are tracked here for the wParam of later mouse messages; characters and
    // the WM_SYSKEY messages leave the flags alone.
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        Hold(FlagOf(static_cast<UINT>(wParam)), message == WM_KEYDOWN ? Press::Down : Press::Up);
    return PostInput(topLevel, message, wParam, lParam);
}

BOOL DeliverKey(HWND window, UINT virtualKey, Press press) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Bits 30 and 31 mark a key-up in Win32, beside a repeat count of 1. The unsigned literal
        // keeps the value from being sign-extended in a 64-bit LPARAM.
        const LPARAM flags = press == Press::Down ? 1 : static_cast<LPARAM>(0xC0000001u);
        return PostKeyboardInput(window, press == Press::Down ? WM_KEYDOWN : WM_KEYUP, virtualKey,
                                 flags);
    });
}

BOOL DeliverChar(HWND window, char character) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Through unsigned char, a character such as 0xE9 arrives as 233 and not as a negative
        // number.
        return PostKeyboardInput(window, WM_CHAR, static_cast<unsigned char>(character), 1);
    });
}

BOOL DeliverClick(HWND window, POINT point) {
    // If the press is refused, no release is posted.
    return DeliverMouseButton(window, point, MouseButton::Left, Press::Down) &&
           DeliverMouseButton(window, point, MouseButton::Left, Press::Up);
}

BOOL DeliverKeyPress(HWND window, UINT virtualKey) {
    return Type(window, virtualKey, CharacterOf(virtualKey));
}

BOOL DeliverTyping(HWND window, const char* text) {
    if (!text) return FALSE;
    // "a\n" posts key A with 'a', then VK_RETURN with '\r', since Return yields a carriage return.
    // Characters before a refused one are already queued when FALSE is returned; empty text gives
    // TRUE.
    for (; *text; ++text)
        if (!Type(window, VirtualKeyOf(*text), *text == '\n' ? '\r' : *text)) return FALSE;
    return TRUE;
}

} // namespace tessak::platform

// Looks at direct children and, unlike DeepestAt, also finds disabled ones. A point outside the
// client area gives null, and one that hits no visible child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    const tp::Window* window = table.FindOrFail(parent);
    if (!window) return nullptr;
    const RECT client = tp::ClientRectOf(*window);
    if (!PtInRect(&client, point)) return nullptr;
    for (HWND handle : window->children)
        if (const tp::Window* child = table.Find(handle);
            child && (child->style & WS_VISIBLE) && PtInRect(&child->rect, point))
            return handle;
    return parent;
}

/*
 * Translates X key events into key strokes. KeyStrokeOf looks up the key's unshifted symbol and
 * passes it to VirtualKeyOf, which computes codes for letters, digits, keypad digits and F1 to F12
 * and searches a table for the rest. The typed characters come from a separate lookup that does
 * heed the modifiers.
 */
#include "display/X11Keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <iterator>

#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

struct KeyName {
    KeySym symbol;
    UINT virtualKey;
};

// Several symbols may share one code, so left and right Shift both give VK_SHIFT. The search takes
// the first match, so a symbol needs one row.
constexpr KeyName kNamedKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};

} // namespace

UINT VirtualKeyOf(KeySym symbol) {
    // Both cases give the capital's code: XK_c is 2 past XK_a, so it yields 'C'.
    if (symbol >= XK_a && symbol <= XK_z) return static_cast<UINT>('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z) return static_cast<UINT>('A' + (symbol - XK_A));
    if (symbol >= XK_0 && symbol <= XK_9) return static_cast<UINT>('0' + (symbol - XK_0));
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + (symbol - XK_KP_0));
    if (symbol >= XK_F1 && symbol <= XK_F12) return static_cast<UINT>(VK_F1 + (symbol - XK_F1));
    for (const KeyName& key : kNamedKeys)
        if (key.symbol == symbol) return key.virtualKey;
    return 0;
}

// X keycodes are the PC scan codes plus 8 on the usual servers.
KeyStroke KeyStrokeOf(XKeyEvent event) {
    KeyStroke key;
    // Index 0 ignores Shift, so the code names the key rather than the character.
    key.virtualKey = VirtualKeyOf(XLookupKeysym(&event, 0));
    key.scanCode = event.keycode >= 8 ? event.keycode - 8 : 0;
    char typed[16];
    KeySym symbol = 0;
    const int count = XLookupString(&event, typed, sizeof typed, &symbol, nullptr);
    // XLookupString writes no terminating zero, so count sets the length. A release carries no
    // characters.
    if (event.type == KeyPress && count > 0) key.characters.assign(typed, std::size_t(count));
    return key;
}

} // namespace tessak::platform

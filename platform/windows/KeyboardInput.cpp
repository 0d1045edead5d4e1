/*
 * Turns a KeyStroke into posted key and character messages, with the repeat count and scan code
 * packed into lParam.
 */
#include "windows/KeyboardInput.h"

#include "tessak/platform/winuser.h"
#include "windows/KeyState.h"

namespace tessak::platform {
namespace {

constexpr LPARAM kReleased = static_cast<LPARAM>(0xC0000000u); // previous state and transition

// The repeat count 1 fills the low word and the scan code bits 16 to 23: 0x1E gives 0x001E0001, or
// 0xC01E0001 on release.
LPARAM KeyData(const KeyStroke& key) {
    return static_cast<LPARAM>(1 | (key.scanCode & 0xFF) << 16);
}

} // namespace

void DeliverKeyDown(HWND topLevel, const KeyStroke& key) {
    PostKeyboardInput(topLevel, WM_KEYDOWN, key.virtualKey, KeyData(key));
    for (const char c : key.characters)
        PostKeyboardInput(topLevel, WM_CHAR, static_cast<unsigned char>(c), KeyData(key));
}

void DeliverKeyUp(HWND topLevel, const KeyStroke& key) {
    PostKeyboardInput(topLevel, WM_KEYUP, key.virtualKey, KeyData(key) | kReleased);
}

} // namespace tessak::platform

#include "windows/KeyboardInput.h"

#include "tessak/platform/winuser.h"
#include "windows/WindowTable.h"

namespace tessak::platform {
namespace {

constexpr LPARAM kReleased = static_cast<LPARAM>(0xC0000000u); // previous state and transition

LPARAM KeyData(const KeyStroke& key) {
    return static_cast<LPARAM>(1 | (key.scanCode & 0xFF) << 16);
}

} // namespace

HWND KeyboardTarget(HWND topLevel) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    for (const Window* window = table.Find(table.focus); window;
         window = window->IsChild() ? table.Find(window->parent) : nullptr)
        if (window->handle == topLevel) return table.focus;
    return topLevel;
}

void DeliverKeyDown(HWND topLevel, const KeyStroke& key) {
    const HWND target = KeyboardTarget(topLevel);
    PostMessageA(target, WM_KEYDOWN, key.virtualKey, KeyData(key));
    for (const char c : key.characters)
        PostMessageA(target, WM_CHAR, static_cast<unsigned char>(c), KeyData(key));
}

void DeliverKeyUp(HWND topLevel, const KeyStroke& key) {
    PostMessageA(KeyboardTarget(topLevel), WM_KEYUP, key.virtualKey, KeyData(key) | kReleased);
}

} // namespace tessak::platform

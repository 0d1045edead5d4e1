/*
 * Keeps, separately for each thread, which keys and mouse buttons its input messages last showed
 * as down, and answers GetKeyState from that. A key message changes one entry, while a mouse
 * message rewrites both buttons, Shift and Control from its flags, whatever the key messages said
 * before.
 */
#include "windows/KeyState.h"

#include <array>

#include "tessak/platform/input.h"

namespace tessak::platform {
namespace {

thread_local std::array<bool, 256> keysDown{};

void Note(UINT key, bool down) {
    if (key < keysDown.size()) keysDown[key] = down;
}

// Mouse messages carry the buttons and modifier keys held when they were made.
void NoteMouseFlags(WPARAM flags) {
    Note(VK_LBUTTON, (flags & MK_LBUTTON) != 0);
    Note(VK_RBUTTON, (flags & MK_RBUTTON) != 0);
    Note(VK_SHIFT, (flags & MK_SHIFT) != 0);
    Note(VK_CONTROL, (flags & MK_CONTROL) != 0);
}

} // namespace

void NoteInputMessage(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return Note(static_cast<UINT>(msg.wParam), true);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return Note(static_cast<UINT>(msg.wParam), false);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return NoteMouseFlags(msg.wParam);
    default:
        return;
    }
}

} // namespace tessak::platform

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) return 0;
    // 0x8000 sets the sign bit, so a caller may test for a result below zero.
    return tessak::platform::keysDown[static_cast<std::size_t>(virtualKey)]
               ? static_cast<SHORT>(0x8000)
               : SHORT{0};
}

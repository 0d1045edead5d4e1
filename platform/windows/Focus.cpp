// The keyboard focus and the mouse capture: one window of the process each.
#include <optional>
#include <utility>

#include "kernel/CallBoundary.h"
#include "tessak/platform/input.h"
#include "windows/WindowTable.h"

namespace tp = tessak::platform;

namespace {

enum class Holder { Focus, Capture };

HWND& HolderIn(tp::WindowTable& table, Holder holder) {
    return holder == Holder::Focus ? table.focus : table.capture;
}

// Gives the focus or the capture to `window` (null: to nobody) and returns who held it; false
// when `window` is no window.
std::optional<HWND> Hand(Holder holder, HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    if (window && !table.FindOrFail(window)) return std::nullopt;
    return std::exchange(HolderIn(table, holder), window);
}

HWND Held(Holder holder) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    const HWND window = HolderIn(table, holder);
    const tp::Window* found = table.Find(window);
    return found && found->threadId == GetCurrentThreadId() ? window : nullptr;
}

} // namespace

// The window losing the focus hears of it first, then the one gaining it; each is told the other.
HWND SetFocus(HWND window) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        const auto before = Hand(Holder::Focus, window);
        if (!before) return nullptr;
        if (*before == window) return window;
        if (*before && IsWindow(*before))
            SendMessageA(*before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        if (window) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(*before), 0);
        return *before;
    });
}

HWND GetFocus() {
    return Held(Holder::Focus);
}

HWND SetCapture(HWND window) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        const auto before = Hand(Holder::Capture, window);
        if (!before) return nullptr;
        if (*before && *before != window && IsWindow(*before))
            SendMessageA(*before, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
        return *before;
    });
}

BOOL ReleaseCapture() {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const auto before = Hand(Holder::Capture, nullptr);
        if (before && *before && IsWindow(*before)) SendMessageA(*before, WM_CAPTURECHANGED, 0, 0);
        return TRUE;
    });
}

HWND GetCapture() {
    return Held(Holder::Capture);
}

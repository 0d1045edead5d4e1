/*
 * Keeps the windows of the process by handle number and finds them again, either as a plain
 * pointer, good while the lock is held, or as a shared one that outlives it. The members leave
 * locking to their callers, while LookupWindow and WindowExists take the lock themselves and so
 * must not be called with it held.
 */
#include "windows/WindowTable.h"

#include <algorithm>

#include "kernel/HandleSpace.h"

namespace tessak::platform {

// Stores the handle in the record but does not place it in a z-order list; that is left to the
// caller.
HWND WindowTable::Add(std::shared_ptr<Window> window) {
    const ULONG_PTR number = NewHandleNumber();
    window->handle = reinterpret_cast<HWND>(number);
    windows_.emplace(number, std::move(window));
    return reinterpret_cast<HWND>(number);
}

// Drops the table's reference only: a holder of a FindShared pointer keeps the record alive. The
// three handles are cleared so that none names a removed window.
void WindowTable::Remove(HWND handle) {
    windows_.erase(reinterpret_cast<ULONG_PTR>(handle));
    std::erase(topLevel_, handle);
    if (active == handle) active = nullptr;
    if (focus == handle) focus = nullptr;
    if (capture == handle) capture = nullptr;
}

Window* WindowTable::Find(HWND handle) const {
    auto it = windows_.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == windows_.end() ? nullptr : it->second.get();
}

Window* WindowTable::FindOrFail(HWND handle) const {
    Window* window = Find(handle);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

std::shared_ptr<Window> WindowTable::FindShared(HWND handle) const {
    auto it = windows_.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == windows_.end() ? nullptr : it->second;
}

std::vector<HWND>& WindowTable::SiblingsOf(const Window& window) {
    // A child whose parent is no longer in the table falls through to the top-level list, where it
    // may not be found.
    if (window.IsChild())
        if (Window* parent = Find(window.parent)) return parent->children;
    return topLevel_;
}

WindowTable& Windows() {
    // Allocated once and never deleted, so the table is still there for code that runs during
    // static destruction.
    static auto* table = new WindowTable;
    return *table;
}

std::shared_ptr<Window> LookupWindow(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    auto window = table.FindShared(handle);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

bool WindowExists(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    return table.FindOrFail(handle) != nullptr;
}

} // namespace tessak::platform

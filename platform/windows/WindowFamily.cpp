// Parents, owners, children and dialog items.
#include <algorithm>

#include "kernel/CallBoundary.h"
#include "windows/Activation.h"
#include "windows/WindowTable.h"

namespace tp = tessak::platform;

HWND GetParent(HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* found = table.FindOrFail(window);
    if (!found) return nullptr;
    // The parent of a child, but the owner of any other window.
    return found->parent;
}

HMENU GetMenu(HWND window) {
    // The menu is fixed at creation, so it is read after the lookup without the lock. A window
    // created as a child has none, as its menu argument was taken for its id.
    const std::shared_ptr<tp::Window> found = tp::LookupWindow(window);
    return found ? found->menu : nullptr;
}

namespace {

// With the table's lock held: whether `window` lies on the chain of parents above `below`.
bool IsParentChainOf(tp::WindowTable& table, HWND window, HWND below) {
    // Starts at `below` itself, so a window counts as lying above itself and SetParent(w, w) is
    // refused. The walk ends at the first window that is not a child, because its `parent` is an
    // owner.
    for (tp::Window* w = table.Find(below); w; w = w->IsChild() ? table.Find(w->parent) : nullptr)
        if (w->handle == window) return true;
    return false;
}

} // namespace

// The window joins its new siblings where a window made there would: a child below them, a
// top-level window above them.
HWND SetParent(HWND child, HWND newParent) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        tp::WindowTable& table = tp::Windows();
        std::lock_guard lock(table.Mutex());
        tp::Window* window = table.FindOrFail(child);
        if (!window || (newParent && !table.FindOrFail(newParent))) return nullptr;
        // A window under itself would make its family a loop.
        if (IsParentChainOf(table, child, newParent)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const HWND before = window->parent;
        // Must come before the parent and style change, as the list to leave is found from the
        // window's present place. The new place is worked out from the new values afterwards.
        std::erase(table.SiblingsOf(*window), child);
        window->parent = newParent;
        if (newParent)
            window->style |= WS_CHILD;
        else
            window->style &= ~WS_CHILD;
        tp::PlaceJoiningWindowLocked(table, *window);
        return before;
    });
}

BOOL IsChild(HWND parent, HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    // Counts indirect children: a button in a panel in a dialog is a child of both. Ownership does
    // not count, and a window is not its own child.
    for (tp::Window* w = table.Find(window); w && w->IsChild(); w = table.Find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* parent = table.FindOrFail(dialog);
    if (!parent) return nullptr;
    // Looks at direct children only, topmost first, so of several with the same id the topmost is
    // returned.
    for (HWND child : parent->children)
        if (tp::Window* w = table.Find(child); w && w->id == id) return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* found = table.FindOrFail(window);
    if (!found) return 0;
    // A result of 0 may mean a failed lookup, a window that is not a child, or a child whose id is
    // 0.
    return found->IsChild() ? static_cast<int>(found->id) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return tp::Guarded<LRESULT>(0, [&]() -> LRESULT {
        // The lookup has released the table's lock by the time the message is sent, so the item's
        // procedure does not run under it. A missing item gives 0, which the procedure may also
        // answer.
        HWND item = GetDlgItem(dialog, id);
        return item ? SendMessageA(item, message, wParam, lParam) : 0;
    });
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        HWND item = GetDlgItem(dialog, id);
        return item ? SetWindowTextA(item, text) : FALSE;
    });
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    return tp::Guarded<UINT>(0, [&]() -> UINT {
        HWND item = GetDlgItem(dialog, id);
        if (!item) {
            // A caller that ignores the result still finds a terminated, empty string.
            if (text && size > 0) text[0] = '\0';
            return 0;
        }
        return static_cast<UINT>(GetWindowTextA(item, text, size));
    });
}

/*
 * Shows, hides, moves, stacks, activates and enables windows, and answers the matching queries.
 * ShowWindow and SetWindowPos hand their work to the window's owner thread, where its procedure
 * can be called directly; the queries read the table under its lock on whatever thread asks.
 * Showing and moving follow one pattern: call the procedure with the lock released, change the
 * record under the lock, release it, then notify the display. Since a procedure may destroy or
 * alter its own window, the handle is looked up again after such a call.
 */
#include "windows/WindowPosition.h"

#include <algorithm>
#include <utility>

#include "drawing/GdiObjects.h"
#include "kernel/CallBoundary.h"
#include "windows/Activation.h"
#include "windows/DisplayNotify.h"
#include "windows/Geometry.h"
#include "windows/Messages.h"

namespace tessak::platform {
namespace {

// Returns the previous visibility, or nullopt when the window is gone or already as asked.
std::optional<bool> ChangeVisibility(HWND handle, bool visible, Activation activation) {
    // The window is found afresh here because the WM_SHOWWINDOW handler, which runs just before,
    // may have destroyed it since IsVisibleNow looked.
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    if (!window) return std::nullopt;
    const bool before = (window->style & WS_VISIBLE) != 0;
    if (visible)
        window->style |= WS_VISIBLE;
    else
        window->style &= ~WS_VISIBLE;
    // A child is not activated by being shown, even when the command asks for it.
    if (visible && activation == Activation::Activate && !window->IsChild())
        ActivateLocked(table, handle);
    if (!visible) ReplaceActiveLocked(table, handle);
    return before;
}

// Tests the window's own style bit and ignores its parents, unlike IsWindowVisible. A handle of no
// window counts as hidden, so asking SetVisible to hide one ends at once with false.
bool IsVisibleNow(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    return window && (window->style & WS_VISIBLE);
}

// SW_HIDE also gives true here, which has no effect: SetVisible and ChangeVisibility look at the
// activation only when showing.
bool ActivatesOnShow(int command) {
    return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
           command != SW_MINIMIZE;
}

// What a position change did, carried out of the locked section so that the surface, the display
// and the procedure can be dealt with after the lock is released.
struct Resize {
    // Kept so that ResizeSurface can put the old rectangle back.
    RECT before{};
    bool moved = false;
    bool sized = false;
    RECT client{};
    COLORREF background = 0;
};

std::optional<Resize> ApplyPositionLocked(WindowTable& table, const WINDOWPOS& pos) {
    Window* window = table.Find(pos.hwnd);
    if (!window) return std::nullopt;
    Resize result;
    RECT& rect = window->rect;
    // A copy, since `rect` refers to the window's own field and is overwritten below while the old
    // edges are still needed.
    const RECT before = rect;
    result.before = before;
    const bool move = !(pos.flags & SWP_NOMOVE);
    const bool size = !(pos.flags & SWP_NOSIZE);
    // A part the flags exclude is filled in from the old rectangle. With SWP_NOMOVE and an old
    // rectangle of 10,20 to 110,70, the call gets position 10,20 and the new size; with SWP_NOSIZE
    // it gets the new position and size 100 by 50.
    rect = ClampedWindowRect(window->style, move ? pos.x : before.left, move ? pos.y : before.top,
                             size ? pos.cx : before.right - before.left,
                             size ? pos.cy : before.bottom - before.top);
    // The outcome is compared, not the request: moving a window to where it already stands, or to
    // a size that clamping turns back into the old one, reports no change and so causes no
    // notification.
    result.moved = rect.left != before.left || rect.top != before.top;
    result.sized = rect.right - rect.left != before.right - before.left ||
                   rect.bottom - rect.top != before.bottom - before.top;
    if (!(pos.flags & SWP_NOZORDER)) PlaceInZOrderLocked(table, *window, pos.hwndInsertAfter);
    if (!(pos.flags & SWP_NOACTIVATE) && !window->IsChild()) ActivateLocked(table, pos.hwnd);
    result.client = ClientRectOf(*window);
    result.background = BackgroundColour(window->windowClass->info.hbrBackground);
    return result;
}

// A surface that cannot grow (out of memory) leaves the window as it was, with the error set.
bool ResizeSurface(Window& window, const Resize& change) {
    const bool resized = Guarded(false, [&] {
        window.OwnSurface().Resize(change.client.right, change.client.bottom, change.background);
        return true;
    });
    if (!resized) {
        std::lock_guard lock(Windows().Mutex());
        window.rect = change.before;
    }
    return resized;
}

// Takes `pos` by value because the WM_WINDOWPOSCHANGING handler gets a pointer to it and may edit
// it; the position applied is whatever the handler leaves there. Must run on the owner thread, as
// it calls the procedure directly.
LRESULT SetPositionOnOwner(WINDOWPOS pos) {
    CallProcedure(pos.hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    std::optional<Resize> change;
    std::shared_ptr<Window> window;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        change = ApplyPositionLocked(table, pos);
        // The shared pointer keeps the record alive for ResizeSurface, which works on it after the
        // lock is gone.
        window = table.FindShared(pos.hwnd);
    }
    if (!change) return FALSE;
    // The surface is resized before the window is shown or the display notified, so neither meets
    // a surface of the old size.
    if (change->sized && !ResizeSurface(*window, *change)) return FALSE;
    // Activation::Keep, because ApplyPositionLocked has already dealt with activation according to
    // SWP_NOACTIVATE.
    if (pos.flags & SWP_SHOWWINDOW)
        SetVisible(pos.hwnd, Visibility::Shown, Activation::Keep, Announce::WithShowWindow);
    if (pos.flags & SWP_HIDEWINDOW)
        SetVisible(pos.hwnd, Visibility::Hidden, Activation::Keep, Announce::WithShowWindow);
    if (change->moved || change->sized) NotifyMoved(pos.hwnd);
    // A resized surface is new to the back end as a whole.
    if (change->sized && !IsEmpty(change->client)) NotifySurfaceChanged(pos.hwnd, change->client);
    // The flags now tell the WM_WINDOWPOSCHANGED handler what really happened: a request to move
    // that changed nothing arrives there with SWP_NOMOVE set.
    if (!change->moved) pos.flags |= SWP_NOMOVE;
    if (!change->sized) pos.flags |= SWP_NOSIZE;
    CallProcedure(pos.hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// Needs the table's lock held. Lists run topmost first, so for siblings A, B, C the next of B is
// C, its previous is A, and the next of C is null.
HWND Related(WindowTable& table, Window& window, UINT relation) {
    // A window's `parent` field serves two purposes: for a child it is the parent, for any other
    // window the owner. A child therefore has no owner to report.
    if (relation == GW_OWNER) return window.IsChild() ? nullptr : window.parent;
    if (relation == GW_CHILD) return window.children.empty() ? nullptr : window.children.front();
    const std::vector<HWND>& siblings = table.SiblingsOf(window);
    auto at = std::find(siblings.begin(), siblings.end(), window.handle);
    // Settles the unlisted window first, so the cases below can dereference `at` and step from it.
    if (siblings.empty() || at == siblings.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == siblings.begin() ? nullptr : *(at - 1);
    default:
        return nullptr;
    }
}

} // namespace

bool SetVisible(HWND handle, Visibility visibility, Activation activation, Announce announce) {
    const bool visible = visibility == Visibility::Shown;
    // Nothing changes and no WM_SHOWWINDOW is sent when the window is already as asked, but
    // showing a visible window with Activate still activates it.
    if (IsVisibleNow(handle) == visible) {
        if (visible && activation == Activation::Activate) SetActiveWindow(handle);
        return visible;
    }
    // Sent before the style changes, so the handler still finds the old visibility.
    if (announce == Announce::WithShowWindow)
        CallProcedure(handle, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    auto before = ChangeVisibility(handle, visible, activation);
    if (!before) return false;
    NotifyShown(handle, visible);
    return *before;
}

} // namespace tessak::platform

namespace tp = tessak::platform;

BOOL ShowWindow(HWND window, int command) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        return static_cast<BOOL>(tp::RunOnOwnerThread(window, [window, command]() -> LRESULT {
            const auto visibility =
                command == SW_HIDE ? tp::Visibility::Hidden : tp::Visibility::Shown;
            const auto activation =
                tp::ActivatesOnShow(command) ? tp::Activation::Activate : tp::Activation::Keep;
            return tp::SetVisible(window, visibility, activation, tp::Announce::WithShowWindow);
        }));
    });
}

BOOL IsWindowVisible(HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    // Climbs from a child through its parents and stops at the first hidden one; the climb ends at
    // a window that is not a child, so a hidden owner does not hide what it owns.
    for (tp::Window* w = table.Find(window); w; w = w->IsChild() ? table.Find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    // The loop also ends without finding anything for a handle of no window, which this second
    // lookup turns into FALSE.
    return table.Find(window) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
        if (!tp::WindowExists(window)) return FALSE;
        // The owner's error reaches the caller's thread too.
        DWORD error = ERROR_SUCCESS;
        // The last error belongs to a thread, so the owner's is read there, straight after the
        // failure, and carried back through `error`. Capturing locals by reference relies on the
        // call returning only once the work is done, as its result requires.
        const auto done = tp::RunOnOwnerThread(window, [&pos, &error]() -> LRESULT {
            const LRESULT result = tp::SetPositionOnOwner(pos);
            if (!result) error = GetLastError();
            return result;
        });
        if (!done && error != ERROR_SUCCESS) SetLastError(error);
        return static_cast<BOOL>(done);
    });
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // The null insertAfter has no effect, as SWP_NOZORDER leaves the stacking alone.
        return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

HWND SetActiveWindow(HWND window) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        tp::WindowTable& table = tp::Windows();
        std::lock_guard lock(table.Mutex());
        if (!table.FindOrFail(window)) return nullptr;
        return tp::ActivateLocked(table, window);
    });
}

namespace {

// The window if it belongs to the calling thread.
HWND IfCallersOwn(HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* found = table.Find(window);
    return found && found->threadId == GetCurrentThreadId() ? window : nullptr;
}

} // namespace

HWND GetActiveWindow() {
    HWND active = nullptr;
    {
        std::lock_guard lock(tp::Windows().Mutex());
        active = tp::Windows().active;
    }
    // Called after the lock is released, since IfCallersOwn takes the same non-recursive mutex. If
    // the window vanishes in between, the lookup there gives null.
    return IfCallersOwn(active);
}

HWND GetForegroundWindow() {
    std::lock_guard lock(tp::Windows().Mutex());
    return tp::Windows().active;
}

BOOL SetForegroundWindow(HWND window) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // A null from SetActiveWindow does not settle the matter, so the call also succeeds when
        // the window turns out to be the active one.
        return SetActiveWindow(window) != nullptr || GetForegroundWindow() == window;
    });
}

HWND GetWindow(HWND window, UINT relation) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* found = table.FindOrFail(window);
    if (!found) return nullptr;
    return tp::Related(table, *found, relation);
}

HWND GetTopWindow(HWND parent) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    if (!parent) return table.TopLevel().empty() ? nullptr : table.TopLevel().front();
    tp::Window* found = table.Find(parent);
    if (!found || found->children.empty()) return nullptr;
    return found->children.front();
}

BOOL EnableWindow(HWND window, BOOL enable) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        bool wasDisabled = false;
        {
            tp::WindowTable& table = tp::Windows();
            std::lock_guard lock(table.Mutex());
            tp::Window* found = table.Find(window);
            if (!found) return FALSE;
            wasDisabled = (found->style & WS_DISABLED) != 0;
            if (enable)
                found->style &= ~WS_DISABLED;
            else
                found->style |= WS_DISABLED;
        }
        // Both sides are true when the window was disabled and is to stay so, and both false when
        // it was enabled and is to stay so; either way WM_ENABLE is not sent. The message goes out
        // only after the lock is released, since its handler may call back into these functions.
        if (wasDisabled == !enable) return wasDisabled;
        SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
        return wasDisabled;
    });
}

BOOL IsWindowEnabled(HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* found = table.Find(window);
    return found && !(found->style & WS_DISABLED);
}

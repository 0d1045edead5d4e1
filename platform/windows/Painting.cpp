// The invalid area of a window and the WM_PAINT cycle.
#include "kernel/CallBoundary.h"
#include "windows/DeviceContext.h"
#include "windows/Geometry.h"
#include "windows/MessageQueue.h"
#include "windows/Messages.h"

namespace tp = tessak::platform;

namespace {

struct Invalid {
    RECT area;
    bool erase;
};

// Takes the window's invalid area (validating it) under the lock.
std::optional<Invalid> TakeInvalid(HWND handle) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* window = table.Find(handle);
    if (!window) return std::nullopt;
    Invalid taken{window->invalid, window->eraseNeeded};
    window->invalid = RECT{0, 0, 0, 0};
    window->eraseNeeded = false;
    return taken;
}

enum class InvalidChange { Add, Take };

// Adds to or takes from the invalid area, and tells the window's queue whether a paint is due.
BOOL ChangeInvalid(HWND handle, const RECT* rect, BOOL erase, InvalidChange change) {
    std::shared_ptr<tp::MessageQueue> queue;
    bool pending = false;
    {
        tp::WindowTable& table = tp::Windows();
        std::lock_guard lock(table.Mutex());
        tp::Window* window = table.FindOrFail(handle);
        if (!window) return FALSE;
        const RECT client = tp::ClientRectOf(*window);
        const RECT area = tp::Intersection(rect ? *rect : client, client);
        if (change == InvalidChange::Add) {
            UnionRect(&window->invalid, &window->invalid, &area);
            window->eraseNeeded = window->eraseNeeded || erase;
        } else if (!rect ||
                   (area.left <= window->invalid.left && area.top <= window->invalid.top &&
                    area.right >= window->invalid.right && area.bottom >= window->invalid.bottom)) {
            // A partly validated area stays invalid as a whole: one rectangle is all we keep.
            window->invalid = RECT{0, 0, 0, 0};
        }
        pending = !tp::IsEmpty(window->invalid);
        queue = window->queue;
    }
    if (pending)
        queue->NeedPaint(handle);
    else
        queue->PaintDone(handle);
    return TRUE;
}

} // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    return tp::Guarded<BOOL>(
        FALSE, [&]() -> BOOL { return ChangeInvalid(window, rect, erase, InvalidChange::Add); });
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    return ChangeInvalid(window, rect, FALSE, InvalidChange::Take);
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* found = table.Find(window);
    if (!found) return FALSE;
    if (rect) *rect = found->invalid;
    return !tp::IsEmpty(found->invalid);
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    return tp::Guarded<HDC>(nullptr, [&]() -> HDC {
        if (!paint) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        *paint = PAINTSTRUCT{};
        HDC dc = tp::OpenDeviceContext(window);
        if (!dc) return nullptr;
        auto invalid = TakeInvalid(window);
        if (auto queue = tp::ExistingCurrentQueue()) queue->PaintDone(window);
        paint->hdc = dc;
        paint->rcPaint = invalid ? invalid->area : RECT{0, 0, 0, 0};
        paint->fErase = TRUE;
        if (invalid && invalid->erase && !IsRectEmpty(&invalid->area)) {
            // The erase fills what BeginPaint just validated, so it is told the area through the
            // paint structure's rectangle; DefWindowProcA fills the whole client area otherwise.
            paint->fErase =
                tp::CallProcedure(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
        }
        return dc;
    });
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    return ReleaseDC(window, paint->hdc) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!tp::WindowExists(window)) return FALSE;
        tp::RunOnOwnerThread(window, [window]() -> LRESULT {
            if (GetUpdateRect(window, nullptr, FALSE)) tp::CallProcedure(window, WM_PAINT, 0, 0);
            return TRUE;
        });
        return TRUE;
    });
}

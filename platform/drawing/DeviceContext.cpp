/*
 * Hands out numbered handles to window surfaces and gathers the area changed through each. A
 * handle opened on the window's own thread goes into a locked table, is looked up by
 * UsableDeviceContext for each use, and on closing leaves the table and reports its dirty area to
 * the display. The table's lock covers the lookup but not the use of a context, which is why use
 * is tied to the window's thread.
 */
#include "drawing/DeviceContext.h"

#include <mutex>
#include <unordered_map>

#include "windows/DisplayNotify.h"
#include "windows/WindowTable.h"

namespace tessak::platform {
namespace {

class ContextTable {
public:
    HDC Add(std::shared_ptr<Window> window) {
        auto context = std::make_shared<DeviceContext>();
        context->window = std::move(window);
        std::lock_guard lock(mutex_);
        const ULONG_PTR number = next_;
        // Numbers count up (0x40000, 0x40002) instead of being reused, so a released handle does
        // not reach a later context.
        next_ += 2;
        contexts_.emplace(number, std::move(context));
        return reinterpret_cast<HDC>(number);
    }
    std::shared_ptr<DeviceContext> Find(HDC dc) {
        std::lock_guard lock(mutex_);
        auto it = contexts_.find(reinterpret_cast<ULONG_PTR>(dc));
        return it == contexts_.end() ? nullptr : it->second;
    }
    std::shared_ptr<DeviceContext> Remove(HDC dc) {
        std::lock_guard lock(mutex_);
        auto it = contexts_.find(reinterpret_cast<ULONG_PTR>(dc));
        if (it == contexts_.end()) return nullptr;
        // Moved out before erasing, so the context outlives its table entry and is not destroyed
        // under the lock.
        auto context = std::move(it->second);
        contexts_.erase(it);
        return context;
    }

private:
    std::mutex mutex_;
    ULONG_PTR next_ = 0x40000;
    std::unordered_map<ULONG_PTR, std::shared_ptr<DeviceContext>> contexts_;
};

ContextTable& Contexts() {
    // Left allocated at exit, so that static destructors and threads still running can release
    // contexts.
    static auto* table = new ContextTable;
    return *table;
}

} // namespace

void DeviceContext::MarkDirty(const RECT& area) {
    if (IsEmpty(area)) return;
    // An empty area must not join the union: {0,0,0,0} with {20,5,30,15} would grow to
    // {0,0,30,15}.
    if (IsEmpty(dirty)) {
        dirty = area;
        return;
    }
    dirty = RECT{std::min(dirty.left, area.left), std::min(dirty.top, area.top),
                 std::max(dirty.right, area.right), std::max(dirty.bottom, area.bottom)};
}

HDC OpenDeviceContext(HWND handle) {
    auto window = LookupWindow(handle);
    if (!window) return nullptr;
    if (window->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return Contexts().Add(std::move(window));
}

// The context table holds the context while it is open; the caller's thread alone uses it.
DeviceContext* UsableDeviceContext(HDC dc) {
    auto context = Contexts().Find(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const Window& window = *context->window;
    // The thread is checked before the state, so the state is read on the owning thread alone.
    if (window.threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    if (window.state == WindowState::Destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return context.get();
}

bool CloseDeviceContext(HWND window, HDC dc) {
    auto context = Contexts().Find(dc);
    // Checked before removal, so a wrong window leaves the context open. A null window matches any
    // context.
    if (!context || (window && context->window->handle != window)) return false;
    Contexts().Remove(dc);
    // A release on another thread, or after the window's destruction, still closes the context but
    // reports no change.
    if (context->window->threadId == GetCurrentThreadId() &&
        context->window->state != WindowState::Destroyed && !IsEmpty(context->dirty))
        NotifySurfaceChanged(context->window->handle, context->dirty);
    return true;
}

} // namespace tessak::platform

namespace tp = tessak::platform;

HDC GetDC(HWND window) {
    // A null window would mean the whole screen, which has no surface here.
    if (!window) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return tp::OpenDeviceContext(window);
}

int ReleaseDC(HWND window, HDC dc) {
    return tp::CloseDeviceContext(window, dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
    auto* context = tp::UsableDeviceContext(dc);
    return context ? context->window->handle : nullptr;
}

#include "windows/DeviceContext.h"

#include <mutex>
#include <unordered_map>

#include "kernel/CallBoundary.h"
#include "kernel/HandleSpace.h"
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
        const ULONG_PTR number = NewHandleNumber();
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
        auto context = std::move(it->second);
        contexts_.erase(it);
        context->open.store(false, std::memory_order_release);
        return context;
    }

private:
    std::mutex mutex_;
    std::unordered_map<ULONG_PTR, std::shared_ptr<DeviceContext>> contexts_;
};

ContextTable& Contexts() {
    static auto* table = new ContextTable;
    return *table;
}

// The context this thread last used successfully, so that a run of pixel calls on one context
// skips the table's lock and lookup. It is only ever filled after the thread check passed on
// this very thread, and a window never changes its thread, so a hit needs no thread check; a
// released context is seen through its open flag (context numbers are never reused), and the
// shared pointer keeps the entry valid even when another thread releases it meanwhile.
struct LastContext {
    HDC dc = nullptr;
    std::shared_ptr<DeviceContext> context;
};
thread_local LastContext lastContext;

DeviceContext* CachedContext(HDC dc) {
    LastContext& last = lastContext;
    if (dc == nullptr || last.dc != dc || !last.context->open.load(std::memory_order_acquire))
        return nullptr;
    return last.context.get();
}

// The one check whose answer can change while a context stays open.
DeviceContext* IfWindowAlive(DeviceContext* context) {
    if (context->window->state == WindowState::Destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return context;
}

} // namespace

void DeviceContext::MarkDirty(const RECT& area) {
    if (IsEmpty(area)) return;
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
    if (DeviceContext* cached = CachedContext(dc)) return IfWindowAlive(cached);
    auto context = Contexts().Find(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (context->window->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    lastContext = LastContext{dc, context};
    return IfWindowAlive(context.get());
}

bool CloseDeviceContext(HWND window, HDC dc) {
    auto context = Contexts().Find(dc);
    if (!context || (window && context->window->handle != window)) return false;
    Contexts().Remove(dc);
    // Released on its own thread, the window is let go at once; released from another thread,
    // when the owner next draws on another context.
    if (lastContext.dc == dc) lastContext = LastContext{};
    if (context->window->threadId == GetCurrentThreadId() &&
        context->window->state != WindowState::Destroyed && !IsEmpty(context->dirty))
        NotifySurfaceChanged(context->window->handle, context->dirty);
    return true;
}

} // namespace tessak::platform

namespace tp = tessak::platform;

HDC GetDC(HWND window) {
    return tp::Guarded<HDC>(nullptr, [&]() -> HDC {
        if (!window) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return nullptr;
        }
        return tp::OpenDeviceContext(window);
    });
}

int ReleaseDC(HWND window, HDC dc) {
    return tp::CloseDeviceContext(window, dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
    auto* context = tp::UsableDeviceContext(dc);
    return context ? context->window->handle : nullptr;
}

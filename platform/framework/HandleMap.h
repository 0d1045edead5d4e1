// The maps between handles and the framework's objects.
//
// Permanent: a window and the CWnd that owns it, process-wide, since any thread may ask for a
// window's object; the window's own thread finds it in the window's record, without the map's
// lock. Temporary: objects that FromHandle makes for
// handles without an object; each thread keeps its own, and drops one once its handle is gone.
#pragma once

#include <memory>
#include <unordered_map>

#include "tessak/platform/afxwnd.h"
#include "windows/WindowObject.h"

namespace tessak::platform {

void MapWindow(HWND window, CWnd* object);
void UnmapWindow(HWND window, CWnd* object);
// The map's answer for a window of another thread (or none).
CWnd* MappedWindowOfAnyThread(HWND window);

inline CWnd* MappedWindow(HWND window) {
    // The map and the record change together under the map's lock, so either answers.
    if (CWnd* own = nullptr; FindOwnWindowObject(window, own)) return own;
    return MappedWindowOfAnyThread(window);
}

template <class Handle, class Object>
class TemporaryMap {
public:
    // The thread's temporary object for the handle, made on first use and given the handle
    // (wrap). Objects of handles that are gone (isLive false) are dropped first, so the map stays
    // as small as the handles in use.
    template <class Wrap, class IsLive>
    Object* Get(Handle handle, Wrap wrap, IsLive isLive) {
        auto it = objects_.find(handle);
        if (it != objects_.end()) return it->second.get();
        std::erase_if(objects_, [&](const auto& entry) { return !isLive(entry.first); });
        auto object = std::make_unique<Object>();
        wrap(*object, handle);
        return objects_.emplace(handle, std::move(object)).first->second.get();
    }
    void Drop(Handle handle) { objects_.erase(handle); }

private:
    std::unordered_map<Handle, std::unique_ptr<Object>> objects_;
};

TemporaryMap<HWND, CWnd>& TemporaryWindows();
TemporaryMap<HDC, CDC>& TemporaryDeviceContexts();

} // namespace tessak::platform

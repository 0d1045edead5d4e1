// Every window of the process, their z-order and the active window.
//
// One lock guards the table and every window's shared fields (see Window.h). No window
// procedure or back end is ever called while holding it; a queue's own lock may be taken while
// holding it (a new window joins its queue as it joins the table), never the other way round.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "windows/Window.h"

namespace tessak::platform {

class WindowTable {
public:
    std::mutex& Mutex() { return mutex_; }

    // The functions below expect the lock to be held.
    HWND Add(std::shared_ptr<Window> window);
    void Remove(HWND handle);
    // A live (or being destroyed) window, or null.
    Window* Find(HWND handle) const;
    // The same, failing with ERROR_INVALID_WINDOW_HANDLE: null with the last error set.
    Window* FindOrFail(HWND handle) const;
    std::shared_ptr<Window> FindShared(HWND handle) const;
    // The siblings a window is ordered among, topmost first.
    std::vector<HWND>& SiblingsOf(const Window& window);
    std::vector<HWND>& TopLevel() { return topLevel_; }
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    // Every window, for scans by owner or thread.
    template <class F>
    void ForEach(F f) {
        for (const auto& [number, window] : windows_)
            f(*window);
    }

private:
    std::mutex mutex_;
    std::unordered_map<ULONG_PTR, std::shared_ptr<Window>> windows_;
    std::vector<HWND> topLevel_;
};

WindowTable& Windows();

// Looks a window up under the lock; null (with ERROR_INVALID_WINDOW_HANDLE) when there is none.
std::shared_ptr<Window> LookupWindow(HWND handle);
// IsWindow for a call that fails on a handle of no window: false with ERROR_INVALID_WINDOW_HANDLE.
bool WindowExists(HWND handle);

} // namespace tessak::platform

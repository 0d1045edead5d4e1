#include "framework/HandleMap.h"

#include <mutex>

namespace tessak::platform {
namespace {

struct PermanentMap {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
};

// Never destroyed: windows of static objects are unmapped at exit.
PermanentMap& Permanent() {
    static auto* map = new PermanentMap;
    return *map;
}

} // namespace

void MapWindow(HWND window, CWnd* object) {
    std::lock_guard lock(Permanent().mutex);
    Permanent().windows[window] = object;
    RecordWindowObject(window, object);
}

void UnmapWindow(HWND window, CWnd* object) {
    std::lock_guard lock(Permanent().mutex);
    auto it = Permanent().windows.find(window);
    if (it == Permanent().windows.end() || it->second != object) return;
    Permanent().windows.erase(it);
    RecordWindowObject(window, nullptr);
}

CWnd* MappedWindowOfAnyThread(HWND window) {
    std::lock_guard lock(Permanent().mutex);
    auto it = Permanent().windows.find(window);
    return it == Permanent().windows.end() ? nullptr : it->second;
}

TemporaryMap<HWND, CWnd>& TemporaryWindows() {
    thread_local TemporaryMap<HWND, CWnd> map;
    return map;
}

TemporaryMap<HDC, CDC>& TemporaryDeviceContexts() {
    thread_local TemporaryMap<HDC, CDC> map;
    return map;
}

} // namespace tessak::platform

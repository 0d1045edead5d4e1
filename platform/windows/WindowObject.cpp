/*
 * Attaches a framework object to a window, without the table's lock when the current thread's
 * context lists the window and under it otherwise; unknown handles are ignored.
 */
#include "windows/WindowObject.h"

#include <mutex>

#include "windows/WindowTable.h"

namespace tessak::platform {

void RecordWindowObject(HWND window, CWnd* object) {
    if (Window* own = CurrentContext().windows.Find(window)) {
        own->object.store(object, std::memory_order_release);
        return;
    }
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    if (Window* found = table.Find(window)) found->object.store(object, std::memory_order_release);
}

} // namespace tessak::platform

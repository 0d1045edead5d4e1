#include <mutex>
#include <unordered_map>

#include "kernel/CallBoundary.h"
#include "kernel/HandleSpace.h"
#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

class HandleTable {
public:
    HANDLE Add(std::shared_ptr<KernelObject> object) {
        std::lock_guard lock(mutex_);
        const ULONG_PTR number = NewHandleNumber();
        objects_.emplace(number, std::move(object));
        return reinterpret_cast<HANDLE>(number);
    }

    std::shared_ptr<KernelObject> Find(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<ULONG_PTR>(handle));
        return it == objects_.end() ? nullptr : it->second;
    }

    // The object is released outside the lock, since its destructor may close other handles.
    std::shared_ptr<KernelObject> Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<ULONG_PTR>(handle));
        if (it == objects_.end()) return nullptr;
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    std::mutex mutex_;
    std::unordered_map<ULONG_PTR, std::shared_ptr<KernelObject>> objects_;
};

// Never destroyed, so handles closed from static destructors at exit still find their table.
HandleTable& Table() {
    static auto* table = new HandleTable;
    return *table;
}

} // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    return Guarded<HANDLE>(nullptr, [&] { return Table().Add(std::move(object)); });
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    auto object = Table().Find(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

bool RemoveHandle(HANDLE handle) {
    auto object = Table().Remove(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object != nullptr;
}

} // namespace tessak::platform

BOOL CloseHandle(HANDLE object) {
    return tessak::platform::RemoveHandle(object) ? TRUE : FALSE;
}

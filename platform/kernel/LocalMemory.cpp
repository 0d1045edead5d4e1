#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "kernel/CallBoundary.h"
#include "tessak/platform/kernel.h"

namespace {

// The blocks handed out, so a foreign or doubly freed pointer is refused instead of freed.
struct LocalBlocks {
    std::mutex mutex;
    std::unordered_set<void*> live;
};

LocalBlocks& Blocks() {
    // Never destroyed, so blocks can still be freed while the process exits.
    static auto* blocks = new LocalBlocks;
    return *blocks;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                          : std::malloc(bytes ? bytes : 1);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A block the list of live blocks has no room for is not handed out.
    const bool listed = tessak::platform::Guarded(false, [block] {
        std::lock_guard lock(Blocks().mutex);
        Blocks().live.insert(block);
        return true;
    });
    if (listed) return block;
    std::free(block);
    return nullptr;
}

HLOCAL LocalFree(HLOCAL block) {
    if (!block) return nullptr;
    {
        std::lock_guard lock(Blocks().mutex);
        // Erased before the free, because afterwards another thread may be given the same address
        // and insert it.
        if (Blocks().live.erase(block) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return block;
        }
    }
    std::free(block);
    return nullptr;
}

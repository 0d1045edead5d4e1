#include "kernel/HandleSpace.h"

#include <atomic>

namespace tessak::platform {

ULONG_PTR NewHandleNumber() {
    static std::atomic<ULONG_PTR> next{0x10000};
    return next.fetch_add(4, std::memory_order_relaxed);
}

} // namespace tessak::platform

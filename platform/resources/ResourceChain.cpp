// Module registration and the resource chain: the application's module, then the extension
// modules in the order they joined.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

#include "kernel/CallBoundary.h"
#include "resources/ResourceLimits.h"
#include "resources/ResourceModule.h"
#include "tessak/platform/resources.h"

namespace tessak::platform {
namespace {

// The mutex guards the other three members. They hold handles, not modules, so users look each
// handle up again and skip one that no longer names a module. A registered module is searched by
// FindResourceModuleInChain only once it is the application's or has joined the extensions.
struct Chain {
    std::mutex mutex;
    HINSTANCE application = nullptr;
    std::vector<HINSTANCE> extensions;
    std::vector<HINSTANCE> registered;
};

// Never destroyed, so extension libraries that leave from static destructors still find it.
Chain& TheChain() {
    static auto* chain = new Chain;
    return *chain;
}

// Returns a copy, so the caller can look up and search modules without holding the mutex. The
// application's module comes first, so its resources win over an extension's of the same type and
// name.
std::vector<HINSTANCE> ChainInOrder() {
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    std::vector<HINSTANCE> order;
    if (chain.application != nullptr) order.push_back(chain.application);
    order.insert(order.end(), chain.extensions.begin(), chain.extensions.end());
    return order;
}

std::vector<HINSTANCE> RegisteredModules() {
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    return chain.registered;
}

// The later of the two separators counts: "C:\res/app.exe" gives "app.exe". A path with neither is
// returned whole, and one that ends in a separator gives an empty name.
const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = std::max(slash, backslash);
    return last == nullptr ? path : last + 1;
}

} // namespace

std::shared_ptr<ResourceModule> LookupResourceModule(HMODULE module) {
    if (module == nullptr) module = GetApplicationResourceModule();
    if (module == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    auto found = std::dynamic_pointer_cast<ResourceModule>(LookupHandle(module));
    if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

// When two modules share a file name, the one registered first is returned. A null name matches
// nothing and ends in ERROR_FILE_NOT_FOUND.
HINSTANCE LookupResourceModuleByFileName(LPCSTR fileName) {
    for (HINSTANCE module : RegisteredModules()) {
        auto found = std::dynamic_pointer_cast<ResourceModule>(LookupHandle(module));
        if (found && fileName != nullptr &&
            strcasecmp(BaseName(found->FileName().c_str()), BaseName(fileName)) == 0)
            return module;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

std::size_t TemplateBytesFrom(const void* at) {
    for (HINSTANCE module : RegisteredModules())
        if (auto found = std::dynamic_pointer_cast<ResourceModule>(LookupHandle(module)))
            if (const auto bytes = found->BytesFrom(at)) return *bytes;
    return kMaxTemplateBytesByAddress;
}

HINSTANCE RegisterResourceModule(const void* res, SIZE_T size, LPCSTR fileName) {
    return tessak::platform::Guarded<HINSTANCE>(nullptr, [&]() -> HINSTANCE {
        // The records point into `res` instead of copying it, so the caller's buffer must stay in
        // place and unchanged as long as the module is in use.
        auto records = ParseResFile(res, size);
        if (!records) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        auto module = std::make_shared<ResourceModule>(std::move(*records),
                                                       fileName != nullptr ? fileName : "");
        auto handle = reinterpret_cast<HINSTANCE>(AddHandle(std::move(module)));
        if (!handle) return nullptr;
        // A module the chain has no room for is not kept either.
        const bool chained = Guarded(false, [&] {
            Chain& chain = TheChain();
            std::lock_guard lock(chain.mutex);
            chain.registered.push_back(handle);
            return true;
        });
        // The inner guard turns a failed push_back into false. Left to the outer guard, the
        // failure would return null with the handle still in the table and nobody able to remove
        // it.
        if (chained) return handle;
        RemoveHandle(handle);
        // Set after RemoveHandle, so that nothing done during the removal can replace the error
        // the caller sees.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    });
}

BOOL UnregisterResourceModule(HINSTANCE module) {
    if (!std::dynamic_pointer_cast<ResourceModule>(LookupHandle(module))) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // Must come before the block below: it locks the same mutex, which a thread cannot lock twice.
    LeaveResourceChain(module);
    {
        Chain& chain = TheChain();
        std::lock_guard lock(chain.mutex);
        if (chain.application == module) chain.application = nullptr;
        std::erase(chain.registered, module);
    }
    // The handle goes last, once the chain no longer names it, and outside the lock, since
    // dropping it may destroy the module.
    return RemoveHandle(module) ? TRUE : FALSE;
}

// The handle is stored unchecked; a bad one shows only when LookupResourceModule looks it up. Null
// leaves the process without an application module.
void SetApplicationResourceModule(HINSTANCE module) {
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    chain.application = module;
}

HINSTANCE GetApplicationResourceModule() {
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    return chain.application;
}

// Null is ignored, and a module that joins again keeps its first place in the search order.
void JoinResourceChain(HINSTANCE module) {
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    if (module != nullptr && std::find(chain.extensions.begin(), chain.extensions.end(), module) ==
                                 chain.extensions.end())
        chain.extensions.push_back(module);
}

void LeaveResourceChain(HINSTANCE module) {
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    std::erase(chain.extensions, module);
}

// Any language will do here, as only the module is wanted. The error set at the end replaces
// whatever the searches of the single modules left behind.
HINSTANCE FindResourceModuleInChain(LPCSTR name, LPCSTR type) {
    return tessak::platform::Guarded<HINSTANCE>(nullptr, [&]() -> HINSTANCE {
        for (HINSTANCE module : ChainInOrder()) {
            auto found = std::dynamic_pointer_cast<ResourceModule>(LookupHandle(module));
            if (found && found->Find(type, name, std::nullopt) != nullptr) return module;
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    });
}

} // namespace tessak::platform

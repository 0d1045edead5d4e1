#include "kernel/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kernel/CallBoundary.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/libloaderapi.h"

namespace tessak::platform {
namespace {

// A LoadLibraryA in progress on this thread; nested loads stack.
struct PendingLoad {
    bool attachFailed = false;
};
thread_local PendingLoad* pendingLoad = nullptr;

class ModuleTable {
public:
    void AddLoad(HMODULE module) {
        std::lock_guard lock(mutex_);
        ++loads_[module];
    }
    // False when the module has no load left to release.
    bool ReleaseLoad(HMODULE module) {
        std::lock_guard lock(mutex_);
        auto it = loads_.find(module);
        if (it == loads_.end()) return false;
        if (--it->second == 0) loads_.erase(it);
        return true;
    }
    void Remember(HMODULE module, int delta) {
        std::lock_guard lock(mutex_);
        auto& count = known_[module];
        count += delta;
        if (count <= 0) known_.erase(module);
    }
    void Borrow(HMODULE module) {
        std::lock_guard lock(mutex_);
        borrowed_.insert(module);
    }
    bool IsKnown(HMODULE module) {
        std::lock_guard lock(mutex_);
        return loads_.contains(module) || known_.contains(module) || borrowed_.contains(module);
    }

private:
    std::mutex mutex_;
    std::unordered_map<HMODULE, int> loads_;
    std::unordered_map<HMODULE, int> known_; // modules with an entry point, while attached
    std::unordered_set<HMODULE> borrowed_;   // handed out by GetModuleHandleA
};

// Never destroyed: libraries unloaded at exit still forget themselves here.
ModuleTable& Table() {
    static auto* table = new ModuleTable;
    return *table;
}

bool EndsWith(const std::string& name, const char* ending) {
    const size_t length = std::strlen(ending);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, ending) == 0;
}

// "tessak" and "tessak.dll" name "libtessak.so"; a name of that form already stays as it is.
std::string SharedObjectName(std::string name) {
    if (name.starts_with("lib") && EndsWith(name, ".so")) return name;
    if (EndsWith(name, ".dll")) name.resize(name.size() - 4);
    return "lib" + name + ".so";
}

// The path of a library already in the process whose file is `so` or a versioned `so.N…`, so
// a library the program was linked against is found by its bare name wherever it was loaded
// from, as the system's loader finds a loaded module.
std::string LoadedPath(const std::string& so) {
    struct Search {
        const std::string& so;
        std::string found;
    } search{so, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const char* path = info->dlpi_name;
            const char* slash = path ? std::strrchr(path, '/') : nullptr;
            const std::string base = slash ? slash + 1 : (path ? path : "");
            if (base == s->so || base.rfind(s->so + ".", 0) == 0) {
                s->found = path;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

void* AddressInUse(const char* name, void* definition) {
    // A program linked against a library keeps its own copy of the library's exported objects
    // (the linker moves them into the program) and the library then uses that copy; a
    // definition of the program's own takes precedence in the same way.
    void* first = dlsym(RTLD_DEFAULT, name);
    if (first && first != definition && ModuleContaining(first) == GetModuleHandleA(nullptr))
        return first;
    return definition;
}

HMODULE ModuleContaining(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
    return reinterpret_cast<HMODULE>(map);
}

void* OpenLibrary(const char* fileName, int flags) {
    if (void* handle = dlopen(fileName, flags)) return handle;
    if (std::strchr(fileName, '/')) return nullptr;
    const std::string so = SharedObjectName(fileName);
    const std::string loaded = LoadedPath(so);
    if (!loaded.empty())
        if (void* handle = dlopen(loaded.c_str(), flags)) return handle;
    return dlopen(so.c_str(), flags);
}

void ModuleAttachFailed(HMODULE) {
    if (pendingLoad) {
        pendingLoad->attachFailed = true;
        return;
    }
    // A library the program is linked against cannot be left out: the program cannot start.
    std::fputs("A library of this program failed to initialise.\n", stderr);
    std::exit(EXIT_FAILURE);
}

void RememberModule(HMODULE module) {
    Table().Remember(module, 1);
}

void ForgetModule(HMODULE module) {
    Table().Remember(module, -1);
}

bool IsKnownModule(HMODULE module) {
    return module && (Table().IsKnown(module) || module == GetModuleHandleA(nullptr));
}

ModuleEntryPoint::ModuleEntryPoint(DLLMAIN entry)
    : entry_(entry), instance_(ModuleContaining(this)), attached_(false) {
    RememberModule(instance_);
    attached_ = entry_(instance_, DLL_PROCESS_ATTACH, nullptr) != FALSE;
    if (!attached_) ModuleAttachFailed(instance_);
}

ModuleEntryPoint::~ModuleEntryPoint() {
    if (attached_) entry_(instance_, DLL_PROCESS_DETACH, nullptr);
    ForgetModule(instance_);
}

} // namespace tessak::platform

using namespace tessak::platform;

HMODULE LoadLibraryA(LPCSTR fileName) {
    return tessak::platform::Guarded<HMODULE>(nullptr, [&]() -> HMODULE {
        if (!fileName || !*fileName) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        PendingLoad load;
        PendingLoad* outer = std::exchange(pendingLoad, &load);
        void* handle = OpenLibrary(fileName, RTLD_NOW | RTLD_LOCAL);
        pendingLoad = outer;
        if (!handle) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        if (load.attachFailed) {
            dlclose(handle); // destroys the static objects the library had constructed
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
        auto module = static_cast<HMODULE>(handle);
        Table().AddLoad(module);
        return module;
    });
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || !Table().ReleaseLoad(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The last release detaches the library (its entry point) and destroys its static objects.
    dlclose(module);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    return tessak::platform::Guarded<FARPROC>(nullptr, [&]() -> FARPROC {
        if (!IsKnownModule(module)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        void* address = procName && !IS_INTRESOURCE(procName) ? dlsym(module, procName) : nullptr;
        if (!address) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return reinterpret_cast<FARPROC>(AddressInUse(procName, address));
    });
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return tessak::platform::Guarded<HMODULE>(nullptr, [&]() -> HMODULE {
        if (!moduleName) {
            static const auto program = static_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY));
            return program;
        }
        void* handle = OpenLibrary(moduleName, RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        dlclose(handle); // NOLOAD still counted a reference
        auto module = static_cast<HMODULE>(handle);
        Table().Borrow(module);
        return module;
    });
}

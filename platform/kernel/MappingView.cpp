/*
 * Maps parts of a file mapping into memory and keeps a table of the views by base address. MapView
 * settles protection and extent before calling mmap, then records the result; FlushView and
 * UnmapView work only on addresses the table knows. The table's lock covers lookups and changes,
 * not the system calls.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "kernel/MappingObject.h"

namespace tessak::platform {
namespace {

struct View {
    SIZE_T length;
    // Keeps the mapping, and through it the file, while the view exists.
    std::shared_ptr<FileMapping> mapping;
};

class ViewTable {
public:
    void Add(const void* base, View view) {
        std::lock_guard lock(mutex_);
        views_.emplace(Address(base), std::move(view));
    }

    // The view holding the address: its base and length.
    bool Find(const void* address, ULONG_PTR& base, SIZE_T& length) {
        std::lock_guard lock(mutex_);
        // upper_bound gives the first view beyond the address, so the one before it is the only
        // candidate. With views at 0x10000 and 0x40000, address 0x11000 finds the second and steps
        // back to the first.
        auto it = views_.upper_bound(Address(address));
        if (it == views_.begin()) return false;
        --it;
        if (Address(address) >= it->first + it->second.length) return false;
        base = it->first;
        length = it->second.length;
        return true;
    }

    // Forgets the view that starts at `base`; its mapping is released outside the lock.
    bool Remove(const void* base, View& removed) {
        std::lock_guard lock(mutex_);
        auto it = views_.find(Address(base));
        if (it == views_.end()) return false;
        // Moved out to the caller, so that dropping the last reference, which may close the file,
        // does not happen under the lock.
        removed = std::move(it->second);
        views_.erase(it);
        return true;
    }

private:
    static ULONG_PTR Address(const void* p) { return reinterpret_cast<ULONG_PTR>(p); }

    std::mutex mutex_;
    std::map<ULONG_PTR, View> views_;
};

ViewTable& Views() {
    static auto* views = new ViewTable;
    return *views;
}

struct ViewKind {
    int protection;
    int flags;
};

// FILE_MAP_ALL_ACCESS holds the write bit, so it is tested before the copy bit it also holds.
bool KindFor(DWORD access, DWORD protect, ViewKind& kind) {
    if (access & FILE_MAP_WRITE) {
        if (protect != PAGE_READWRITE) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        kind = {PROT_READ | PROT_WRITE, MAP_SHARED};
    } else if (access & FILE_MAP_COPY) {
        // Private pages take the writes, so the file stays unchanged and any mapping protection
        // will do.
        kind = {PROT_READ | PROT_WRITE, MAP_PRIVATE};
    } else if (access & FILE_MAP_READ) {
        kind = {PROT_READ, protect == PAGE_WRITECOPY ? MAP_PRIVATE : MAP_SHARED};
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

bool ExtentFor(const FileMapping& mapping, ULONGLONG offset, SIZE_T& bytes) {
    if (offset % FILE_MAP_GRANULARITY != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return false;
    }
    // The offset is tested first so that the subtraction cannot wrap, and bytes is compared with
    // what remains because offset + bytes could overflow.
    if (offset >= mapping.Size() || bytes > mapping.Size() - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Writes the real length back to the caller: a mapping of 0x25000 bytes at offset 0x10000
    // gives 0x15000.
    if (bytes == 0) bytes = static_cast<SIZE_T>(mapping.Size() - offset);
    return true;
}

} // namespace

void* MapView(std::shared_ptr<FileMapping> mapping, DWORD access, ULONGLONG offset, SIZE_T bytes) {
    ViewKind kind{};
    if (!KindFor(access, mapping->Protect(), kind) || !ExtentFor(*mapping, offset, bytes))
        return nullptr;
    void* base = mmap(nullptr, bytes, kind.protection, kind.flags, mapping->Descriptor(),
                      static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    // The table now holds a reference, so the view outlives the closing of the mapping's handle.
    Views().Add(base, View{bytes, std::move(mapping)});
    return base;
}

bool FlushView(const void* address, SIZE_T bytes) {
    ULONG_PTR base = 0;
    SIZE_T length = 0;
    if (!Views().Find(address, base, length)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return false;
    }
    const auto page = static_cast<ULONG_PTR>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<ULONG_PTR>(address);
    const ULONG_PTR end = base + length;
    // A count of 0, or one past the end, flushes up to the end of the view.
    const ULONG_PTR to = (bytes == 0 || bytes > end - from) ? end : from + bytes;
    // msync needs a page-aligned start. With 4096-byte pages, base 0x10000 and address 0x11234,
    // the start is 0x11000, and the length grows by 0x234 to match.
    const ULONG_PTR start = from - (from - base) % page;
    if (msync(reinterpret_cast<void*>(start), to - start, MS_SYNC) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool UnmapView(const void* base) {
    View view{};
    if (!Views().Remove(base, view)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return false;
    }
    // Unmapped only after the entry is gone: once the range is free, mmap may return the same base
    // to another thread, whose Add would find the old key still present.
    munmap(const_cast<void*>(base), view.length);
    return true;
}

} // namespace tessak::platform

/*
 * Checks a requested protection and size against a disk file and builds the mapping object from
 * them. The checks run from the protection value to access rights to size, and the file is
 * lengthened only after all have passed.
 */
#include "kernel/MappingObject.h"

#include <fcntl.h>

#include <cerrno>

namespace tessak::platform {
namespace {

bool ProtectionAllowed(const DiskFile& file, DWORD protect) {
    switch (protect) {
    case PAGE_READONLY:
    // Writes to a copy-on-write mapping stay private, so read access is enough.
    case PAGE_WRITECOPY:
        return file.Readable();
    case PAGE_READWRITE:
        return file.Readable() && file.Writable();
    default:
        return false;
    }
}

// The blocks are allocated, not just promised, so that a full disk fails here instead of
// faulting a later write through the view.
bool Lengthen(const DiskFile& file, ULONGLONG size) {
    // posix_fallocate returns its error instead of setting errno.
    const int error = posix_fallocate(file.Descriptor(), 0, static_cast<off_t>(size));
    if (error == 0) return true;
    SetLastError(error == ENOSPC ? ERROR_DISK_FULL : ErrorFromErrno(error));
    return false;
}

} // namespace

std::shared_ptr<FileMapping> FileMapping::Create(std::shared_ptr<DiskFile> file, DWORD protect,
                                                 ULONGLONG size) {
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!ProtectionAllowed(*file, protect)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    ULONGLONG length = 0;
    if (!file->Size(length)) return nullptr;
    // Size 0 means the whole file, which an empty file cannot satisfy.
    if (size == 0) {
        if (length == 0) {
            SetLastError(ERROR_FILE_INVALID);
            return nullptr;
        }
        size = length;
    }
    if (size > length) {
        // For a 4096-byte file and a size of 10000, PAGE_READONLY fails here, while PAGE_READWRITE
        // lengthens the file to 10000 bytes.
        if (protect != PAGE_READWRITE) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (!Lengthen(*file, size)) return nullptr;
    }
    return std::make_shared<FileMapping>(std::move(file), protect, size);
}

} // namespace tessak::platform

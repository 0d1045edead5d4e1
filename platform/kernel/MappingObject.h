// File-mapping objects and the views mapped from them.
#pragma once

#include <memory>

#include "kernel/FileDisk.h"

namespace tessak::platform {

// A mapping of the first `size` bytes of a disk file. It holds the file (and so its share mode)
// until the last handle and view of the mapping are gone.
class FileMapping : public KernelObject {
public:
    // Lengthens the file for a read-write mapping, refuses what the file cannot back; null with
    // the last error set on failure.
    static std::shared_ptr<FileMapping> Create(std::shared_ptr<DiskFile> file, DWORD protect,
                                               ULONGLONG size);

    FileMapping(std::shared_ptr<DiskFile> file, DWORD protect, ULONGLONG size)
        : file_(std::move(file)), protect_(protect), size_(size) {}

    int Descriptor() const { return file_->Descriptor(); }
    DWORD Protect() const { return protect_; }
    ULONGLONG Size() const { return size_; }

private:
    std::shared_ptr<DiskFile> file_;
    DWORD protect_;
    ULONGLONG size_;
};

// Maps a view and records it, so that flushing and unmapping find it by address; null with the
// last error set on failure.
void* MapView(std::shared_ptr<FileMapping> mapping, DWORD access, ULONGLONG offset, SIZE_T bytes);
bool FlushView(const void* address, SIZE_T bytes);
bool UnmapView(const void* base);

} // namespace tessak::platform

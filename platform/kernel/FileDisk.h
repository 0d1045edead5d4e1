// A disk file opened by CreateFileA.
#pragma once

#include <memory>

#include "kernel/FileObject.h"
#include "kernel/FileShareLock.h"
#include "kernel/UniqueFd.h"

namespace tessak::platform {

class DiskFile : public FileObject {
public:
    // Opens, creates or truncates the named file as the request says, holding its share mode;
    // null with the last error set when it cannot. On success the last error is
    // ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file, else ERROR_SUCCESS.
    static std::shared_ptr<DiskFile> Open(const OpenRequest& request);

    DiskFile(int fd, DWORD access);
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    BOOL Size(ULONGLONG& size) override;

    int Descriptor() const { return fd_.Get(); }
    bool Readable() const { return readable_; }
    bool Writable() const { return writable_; }

private:
    bool HoldShareMode(DWORD share) {
        return shareLock_.Acquire(fd_.Get(), readable_, writable_, share);
    }

    UniqueFd fd_;
    bool readable_;
    bool writable_;
    bool regular_ = true;
    FileShareLock shareLock_;
};

} // namespace tessak::platform

// What a file handle names, and how device drivers join CreateFileA.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "kernel/KernelObject.h"
#include "tessak/platform/fileapi.h"

namespace tessak::platform {

// An object that ReadFile, WriteFile and GetFileSize reach through a handle from CreateFileA.
// Each operation returns TRUE or FALSE with the last error set, as the API call does. `done` may
// be null. With an OVERLAPPED the object either completes the operation before it returns (TRUE,
// after CompleteOverlapped) or answers FALSE with ERROR_IO_PENDING and calls CompleteOverlapped
// later, from any thread, exactly once.
class FileObject : public KernelObject {
public:
    virtual BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) = 0;
    virtual BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) = 0;
    // The length in bytes; objects without one fail with ERROR_INVALID_FUNCTION.
    virtual BOOL Size(ULONGLONG& size);
};

// Marks an operation as started: STATUS_PENDING, no bytes, its event reset.
void BeginOverlapped(OVERLAPPED* overlapped);
// Records how an operation ended (error ERROR_SUCCESS or another number, and the byte count) and
// sets its event. May be called from any thread.
void CompleteOverlapped(OVERLAPPED* overlapped, DWORD error, DWORD bytes);

// What CreateFileA was asked to do, as handed to a device opener.
struct OpenRequest {
    std::string_view name;
    DWORD access;
    DWORD share;
    DWORD disposition;
    DWORD flagsAndAttributes;
};

// Tells whether a name is one of a driver's devices (for instance "COM1" or "\\.\COM12").
using DeviceNamePredicate = std::function<bool(std::string_view name)>;
// Opens a claimed name; returns null with the last error set when it cannot.
using DeviceOpener = std::function<std::shared_ptr<FileObject>(const OpenRequest& request)>;

// Makes CreateFileA hand every name the predicate claims to the opener instead of opening a disk
// file. Drivers are asked in the order they registered; the first that claims a name opens it.
// Thread safe; a driver usually registers from a static initialiser of its own source file.
void RegisterDeviceOpener(DeviceNamePredicate claimsName, DeviceOpener open);

// The opener of the first driver that claims the name, or an empty function.
DeviceOpener FindDeviceOpener(std::string_view name);

} // namespace tessak::platform

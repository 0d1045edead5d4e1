/*
 * Carries the exported file calls from handles to file objects and back. CreateFileA has an opener
 * build the object and registers it with AddHandle; the other calls look the handle up again and
 * leave the work to the object. When a lookup or an object's operation fails, the failure value is
 * returned without setting a new last error here.
 */
#include <memory>

#include "kernel/CallBoundary.h"
#include "kernel/FileDisk.h"
#include "kernel/FileObject.h"
#include "tessak/platform/fileapi.h"

namespace tp = tessak::platform;

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
    return tessak::platform::Guarded<HANDLE>(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        if (!fileName) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        const tp::OpenRequest request{fileName, desiredAccess, shareMode, creationDisposition,
                                      flagsAndAttributes};
        std::shared_ptr<tp::FileObject> object;
        // Device names are tried first, so a name with a device opener never reaches the disk.
        if (tp::DeviceOpener open = tp::FindDeviceOpener(request.name))
            object = open(request);
        else
            object = tp::DiskFile::Open(request);
        if (!object) return INVALID_HANDLE_VALUE;
        // The opener's last error (ERROR_ALREADY_EXISTS, for one) is what the caller is told.
        const DWORD error = GetLastError();
        // AddHandle reports failure as null, which must become INVALID_HANDLE_VALUE, the failure
        // value callers of CreateFileA test for.
        HANDLE handle = tp::AddHandle(std::move(object));
        if (!handle) return INVALID_HANDLE_VALUE;
        SetLastError(error);
        return handle;
    });
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto object = tp::LookupHandleAs<tp::FileObject>(file);
        if (!object) return FALSE;
        return object->Read(buffer, bytesToRead, bytesRead, overlapped);
    });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto object = tp::LookupHandleAs<tp::FileObject>(file);
        if (!object) return FALSE;
        return object->Write(buffer, bytesToWrite, bytesWritten, overlapped);
    });
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto object = tp::LookupHandleAs<tp::FileObject>(file);
    ULONGLONG size = 0;
    if (!object || !object->Size(size)) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so a file of 4294967295 bytes looks like
    // a failure; the cleared last error tells the two apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

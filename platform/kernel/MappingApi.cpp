/*
 * Exposes file mappings as Win32 calls: each turns handles and split 32-bit halves into objects
 * and 64-bit values, then leaves the work to FileMapping and the view functions. A handle of the
 * wrong kind gives null, with the error LookupHandleAs set.
 */
#include "kernel/CallBoundary.h"
#include "kernel/MappingObject.h"
#include "tessak/platform/fileapi.h"

namespace tp = tessak::platform;

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR) {
    return tessak::platform::Guarded<HANDLE>(nullptr, [&]() -> HANDLE {
        auto diskFile = tp::LookupHandleAs<tp::DiskFile>(file);
        if (!diskFile) return nullptr;
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
        // low 0x1000 give 0x100001000.
        const ULONGLONG size = (static_cast<ULONGLONG>(maximumSizeHigh) << 32) | maximumSizeLow;
        auto mapping = tp::FileMapping::Create(std::move(diskFile), protect, size);
        if (!mapping) return nullptr;
        // Cleared before AddHandle, so that an error from a full handle table survives.
        SetLastError(ERROR_SUCCESS);
        return tp::AddHandle(std::move(mapping));
    });
}

LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh,
                     DWORD fileOffsetLow, SIZE_T numberOfBytesToMap) {
    return tessak::platform::Guarded<LPVOID>(nullptr, [&]() -> LPVOID {
        auto mapping = tp::LookupHandleAs<tp::FileMapping>(fileMappingObject);
        if (!mapping) return nullptr;
        const ULONGLONG offset = (static_cast<ULONGLONG>(fileOffsetHigh) << 32) | fileOffsetLow;
        return tp::MapView(std::move(mapping), desiredAccess, offset, numberOfBytesToMap);
    });
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T numberOfBytesToFlush) {
    return tp::FlushView(baseAddress, numberOfBytesToFlush) ? TRUE : FALSE;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    return tp::UnmapView(baseAddress) ? TRUE : FALSE;
}

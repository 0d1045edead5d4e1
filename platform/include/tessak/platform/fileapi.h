// Files, devices opened by name, file mappings and views.
//
// CreateFileA opens disk files itself and hands every name that a device driver of this layer
// claims (serial ports, for one) to that driver; ReadFile, WriteFile and CloseHandle then reach
// whatever object was opened.
//
// Thread safety: every function may be called from any thread; one handle may be used from several
// threads, each call on it completing as a whole.
//
// Paths are Linux paths, taken as they are: a backslash is an ordinary character of a name.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/kernel.h"

TESSAK_EXPORT_BEGIN

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000;
inline constexpr DWORD GENERIC_ALL = 0x10000000;

// Share modes are honoured between every opener that goes through CreateFileA, in this process
// and in others; see platform/kernel/FileShareLock.h for what is and is not enforced.
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;

inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// What an OVERLAPPED carries in Internal while its operation runs.
inline constexpr ULONG_PTR STATUS_PENDING = 0x00000103;

// An operation's offset (for files) and completion record. Internal holds STATUS_PENDING while
// the operation runs and then its error number (ERROR_SUCCESS when it succeeded), InternalHigh the
// bytes transferred; hEvent, when not null, is reset as the operation starts and set when it has
// completed.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// CREATE_ALWAYS and OPEN_ALWAYS leave ERROR_ALREADY_EXISTS as the last error when the file was
// there already, and ERROR_SUCCESS when they created it. Names of no device and no file fail with
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND; a directory fails with ERROR_ACCESS_DENIED.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// With an OVERLAPPED a disk file is read or written at its Offset/OffsetHigh and the operation
// completes before the call returns (TRUE, Internal and InternalHigh filled, the event set); the
// handle's own position is neither used nor moved. A device may instead answer FALSE with
// ERROR_IO_PENDING and complete later. Reading an OVERLAPPED offset at or past the end of a file
// fails with ERROR_HANDLE_EOF; a plain read there succeeds with 0 bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);

// The low 32 bits of the length; the high ones go to *sizeHigh when it is not null. On success
// the last error is ERROR_SUCCESS, so a length whose low half is INVALID_FILE_SIZE can be told
// from a failure.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);

// File mappings. Names are not supported: a named mapping is created unnamed. A mapping keeps its
// file open, and a view keeps its mapping, after their handles are closed. Nothing here shortens a
// mapped file; a program outside this layer that cuts one short makes touching the lost part of a
// view fault, as it does with any mapping on Linux.
inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD PAGE_WRITECOPY = 0x08;

inline constexpr DWORD FILE_MAP_COPY = 0x0001;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Views start at multiples of this.
inline constexpr DWORD FILE_MAP_GRANULARITY = 0x10000;

// A size of 0 maps the whole file; an empty file then cannot be mapped (ERROR_FILE_INVALID). A
// PAGE_READWRITE mapping longer than the file lengthens the file to the mapping's size; a
// PAGE_READONLY one longer than the file fails (ERROR_NOT_ENOUGH_MEMORY). The protection needs the
// matching access of the file handle (ERROR_ACCESS_DENIED otherwise).
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);

// A size of 0 maps from the offset to the end of the mapping. FILE_MAP_COPY gives a private view
// whose changes never reach the file.
LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh,
                     DWORD fileOffsetLow, SIZE_T numberOfBytesToMap);

// Writes the view's changed pages back to the file and waits until they are stored. The address
// may lie anywhere in a view; 0 bytes means up to the end of that view.
BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T numberOfBytesToFlush);

// Takes the address MapViewOfFile returned (ERROR_INVALID_ADDRESS otherwise).
BOOL UnmapViewOfFile(LPCVOID baseAddress);

TESSAK_EXPORT_END

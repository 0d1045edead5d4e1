// Kernel basics: the last error, system error texts, local memory, kernel-object handles,
// events, threads and waits.
//
// Thread safety: every function here may be called from any thread. The last error is per
// thread. A handle stays valid until CloseHandle; a closed handle's number is never reused while
// the process lives, so a stale copy fails with ERROR_INVALID_HANDLE instead of reaching another
// object.
#pragma once

#include "tessak/platform/export.h"

#include <cstdarg>

#include "tessak/platform/types.h"
#include "tessak/platform/winerror.h"

TESSAK_EXPORT_BEGIN

DWORD GetLastError();
void SetLastError(DWORD error);

// FormatMessageA supports FORMAT_MESSAGE_FROM_SYSTEM (with or without ALLOCATE_BUFFER,
// IGNORE_INSERTS and a zero or 0x400 or 0x409 language). The texts are this layer's own, each
// ending in CR LF. A number without a text yields 0 with ERROR_MR_MID_NOT_FOUND and, when the
// caller asked for an allocated buffer, stores a null pointer there.
inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list* arguments);

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success, the block itself (with ERROR_INVALID_HANDLE) when it is not one of ours.
HLOCAL LocalFree(HLOCAL block);

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

BOOL CloseHandle(HANDLE object);

// Events. Names are not supported: a named event is created unnamed.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Threads. A thread handle is signalled when the thread has returned.
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
void Sleep(DWORD milliseconds);
DWORD GetTickCount();

TESSAK_EXPORT_END

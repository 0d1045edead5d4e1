// Modules: loading libraries at run time, their symbols, and their entry points.
//
// A module handle is the dynamic loader's handle of the module. A library's entry point
// (DllMain's form) is called with DLL_PROCESS_ATTACH once the library's static objects are
// constructed, and with DLL_PROCESS_DETACH before they are destroyed: both for a library the
// program is linked against (at start and at exit) and for one loaded with LoadLibraryA (there
// and at the FreeLibrary that releases it). An entry point that answers FALSE to the attach
// makes LoadLibraryA fail with ERROR_DLL_INIT_FAILED after the library's static objects are
// destroyed again; for a linked library it ends the program before main, with a line on
// standard error.
//
// A library names its entry point once, in the source file that defines its static objects and
// after them:
//     static BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { ... }
//     TESSAK_DLL_ENTRY_POINT(DllMain);
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

using FARPROC = INT_PTR (*)();
using DLLMAIN = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Loads a library by file name or path. A bare name such as "tessak" or "tessak.dll" that the
// loader does not find as given is also looked for as "libtessak.so". Null on failure, with
// ERROR_MOD_NOT_FOUND or ERROR_DLL_INIT_FAILED.
HMODULE LoadLibraryA(LPCSTR fileName);
// Releases one LoadLibraryA of the module; the last one detaches and unloads it. FALSE with
// ERROR_INVALID_HANDLE for a handle LoadLibraryA did not give or that is released already.
BOOL FreeLibrary(HMODULE module);
// The address of an exported function or object of a loaded module; null with
// ERROR_PROC_NOT_FOUND (also for an ordinal) or ERROR_INVALID_HANDLE.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// The handle of a module already loaded, by name as for LoadLibraryA; null gives the program.
HMODULE GetModuleHandleA(LPCSTR moduleName);

namespace tessak::platform {

// Calls a library's entry point at attach (construction) and at detach (destruction); see
// TESSAK_DLL_ENTRY_POINT.
class ModuleEntryPoint {
public:
    explicit ModuleEntryPoint(DLLMAIN entry);
    ~ModuleEntryPoint();
    ModuleEntryPoint(const ModuleEntryPoint&) = delete;
    ModuleEntryPoint& operator=(const ModuleEntryPoint&) = delete;

private:
    DLLMAIN entry_;
    HINSTANCE instance_;
    bool attached_;
};

} // namespace tessak::platform

#define TESSAK_DLL_ENTRY_POINT(entry)                                                              \
    static ::tessak::platform::ModuleEntryPoint tessakModuleEntryPoint {                           \
        entry                                                                                      \
    }

TESSAK_EXPORT_END

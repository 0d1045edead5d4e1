// The modules the loader knows: libraries loaded with LoadLibraryA (with their load counts) and
// modules whose handle has been handed out otherwise, so that a stale or made-up handle is
// refused instead of reaching the dynamic loader.
#pragma once

#include "tessak/platform/types.h"

namespace tessak::platform {

// The module holding an address (its code or data), as a module handle.
HMODULE ModuleContaining(const void* address);

// The address a module's definition of a symbol is used at: the program's own copy when the
// program has one (as a program linked against the library has of its objects).
void* AddressInUse(const char* name, void* definition);

// Loads a library by name, trying the names LoadLibraryA promises; null when none loads.
void* OpenLibrary(const char* fileName, int flags);

// Reports a failed attach: fails the LoadLibraryA under way on this thread, or, when the
// library is linked into the program, ends the program.
void ModuleAttachFailed(HMODULE module);

void RememberModule(HMODULE module);
void ForgetModule(HMODULE module);
bool IsKnownModule(HMODULE module);

} // namespace tessak::platform

// What every public header needs first: the language check and the export markers.
//
// The libraries are built with hidden symbols by default; a public header puts its declarations
// between TESSAK_EXPORT_BEGIN and TESSAK_EXPORT_END, so everything it declares (classes with
// their vtables and typeinfo, functions, objects) is what the libraries export, and a
// declaration added to a public header is exported without further marking. Helpers declared
// only in the libraries' own headers stay inside them: a client function of the same name
// cannot replace one.
#pragma once

#if __cplusplus < 202002L
#error "tessak's headers need C++20: compile with -std=c++20 or later"
// Stop here: the rest of the headers use C++20 and would only bury the line above.
#include <stop-here-tessak-needs-cxx20>
#endif

#define TESSAK_EXPORT_BEGIN _Pragma("GCC visibility push(default)")
#define TESSAK_EXPORT_END _Pragma("GCC visibility pop")

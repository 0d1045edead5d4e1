// The system's text for an error number, as both of the library's error reporters get it.
#pragma once

#include "tessak/platform/types.h"

// FormatMessageA with FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, no source,
// the user's default language; the system allocates the text (give it back with LocalFree).
// Null when the system has no text for the number.
LPSTR FormatSystemErrorText(DWORD error);

// Shown or printed in place of the system's text for a number it has no text for, so that the
// report keeps its shape and ends as the system's texts do.
inline constexpr const char* noSystemErrorText = "(no text for this error number)\r\n";

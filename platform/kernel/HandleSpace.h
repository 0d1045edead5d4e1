// The one space every handle the layer hands out is numbered in: kernel objects, windows,
// brushes, fonts and device contexts alike.
#pragma once

#include "tessak/platform/types.h"

namespace tessak::platform {

// Multiples of 4 from 0x10000 up, from one counter for every kind: never null, never
// INVALID_HANDLE_VALUE or another special value, never taken for a small number (a resource id,
// a system colour's brush, a stock object), never reused, and never the number of a handle of
// another kind, so a stale or mistaken handle finds nothing rather than another object.
ULONG_PTR NewHandleNumber();

} // namespace tessak::platform

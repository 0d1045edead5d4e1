#pragma once

#include "tessak/platform/types.h"

// The library's own module of resources (its dialogs, menus, icons and version block),
// registered with the platform on first use under the file name "tessak.DLL". The frame passes
// it to the extension-module setup, which puts it on the resource chain. Never null.
HINSTANCE LibraryResourceModule();

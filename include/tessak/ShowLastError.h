#pragma once

#include "tessak/platform/export.h"

TESSAK_EXPORT_BEGIN

// Shows the system's text for the calling thread's last error in a modal message box captioned
// "GetLastError"; returns when the box is dismissed.
void ShowLastError();

TESSAK_EXPORT_END

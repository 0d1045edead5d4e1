// The framework in one include: objects and run-time classes, strings, command targets and
// message maps, the module state and extension libraries, threads and the application object,
// windows and device contexts, message boxes; with the platform's system interface beneath.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afx.h"
#include "tessak/platform/afxdll.h"
#include "tessak/platform/afxmsg.h"
#include "tessak/platform/afxstr.h"
#include "tessak/platform/afxthread.h"
#include "tessak/platform/afxwnd.h"
#include "tessak/platform/windows.h"

// Dialogs (CDialog) build on all of the above.
#include "tessak/platform/afxdlg.h"

TESSAK_EXPORT_BEGIN

TESSAK_EXPORT_END

// CKyUI: the library's user-interface thread class, and KyUI, its one global object.
//
// KyUI exists while the library is loaded: it is constructed before the library joins the
// application's framework and destroyed after it has left it. The library never starts its
// thread. A client can start a thread of this class by its run-time class:
//     CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CKyUI));
// Such a thread runs a message loop; message 101 posted to it reaches OnProgress.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afxthread.h"

TESSAK_EXPORT_BEGIN

class CKyUI : public CWinThread {
    DECLARE_DYNCREATE(CKyUI)
public:
    CKyUI();
    ~CKyUI() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Message 101. The second parameter is the message's full lParam (it may carry an address).
    void OnProgress(UINT, LPARAM);

    DECLARE_MESSAGE_MAP()
};

extern CKyUI KyUI;

TESSAK_EXPORT_END

/*
 * A framework thread class that adds no work of its own: startup just succeeds and message 101 is
 * swallowed.
 */
#include "tessak/CKyUI.h"

IMPLEMENT_DYNCREATE(CKyUI, CWinThread)

CKyUI::CKyUI() = default;

CKyUI::~CKyUI() = default;

BOOL CKyUI::InitInstance() {
    return TRUE;
}

int CKyUI::ExitInstance() {
    return CWinThread::ExitInstance();
}

void CKyUI::OnProgress(UINT, LPARAM) {}

BEGIN_MESSAGE_MAP(CKyUI, CWinThread)
ON_THREAD_MESSAGE(101, OnProgress)
END_MESSAGE_MAP()

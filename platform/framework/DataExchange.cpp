/*
 * Moves values between a dialog's controls and variables, in the direction m_bSaveAndValidate
 * gives: TRUE reads the controls, FALSE fills them. Each DDX function first asks PrepareCtrl for
 * its control and does nothing on null, so one failure stops the rest of the exchange.
 */
#include "tessak/platform/afxwnd.h"

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// An exchange ends at its first failure, so that the user hears of one field at a time.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    if (m_bFailed) return nullptr;
    const HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!control) Fail();
    return control;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) return;
    if (!pDX->m_bSaveAndValidate) {
        ::SetWindowTextA(control, value);
        return;
    }
    // For a text of 5 characters the buffer holds 5 and the count of 6 leaves room for the NUL,
    // which lands on the string's own terminator.
    const int length = ::GetWindowTextLengthA(control);
    ::GetWindowTextA(control, value.GetBuffer(length), length + 1);
    value.ReleaseBuffer();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) return;
    const HWND dialog = pDX->m_pDlgWnd->m_hWnd;
    if (!pDX->m_bSaveAndValidate) {
        ::SetDlgItemInt(dialog, nIDC, static_cast<UINT>(value), TRUE);
        return;
    }
    BOOL translated = FALSE;
    const auto read = static_cast<int>(::GetDlgItemInt(dialog, nIDC, &translated, TRUE));
    // 0 is also a valid number, so translated tells a failed reading from it; value then keeps
    // what it had.
    if (translated) {
        value = read;
        return;
    }
    AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
    ::SetFocus(control);
    ::SendMessageA(control, EM_SETSEL, 0, -1);
    pDX->Fail();
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

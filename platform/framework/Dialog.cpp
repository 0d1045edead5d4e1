/*
 * Runs a dialog from a template, modally or not, with its window bound to a CDialog object. The
 * object's address travels as the creation parameter to DialogProc, where WM_INITDIALOG makes
 * TakeOver attach the window and redirect its messages, before OnInitDialog fills the controls.
 * OnOK reads them back, and EndDialog closes a modal dialog or hides a modeless one.
 */
#include "tessak/platform/afxdlg.h"

#include "tessak/platform/afxdll.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

// The window goes with the object (CWnd's destructor destroys it).
CDialog::~CDialog() = default;

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    if (m_hWnd != nullptr || lpszTemplateName == nullptr) return FALSE;
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    HINSTANCE instance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    if (instance == nullptr) return FALSE;
    const HWND window = CreateDialogParamA(instance, lpszTemplateName, OwnerFor(pParentWnd),
                                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // TakeOver set m_hWnd during the call; if it failed, the two differ and the creation counts as
    // failed.
    return window != nullptr && m_hWnd == window;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd,
                             HINSTANCE hInstance) {
    if (m_hWnd != nullptr || lpDialogTemplate == nullptr) return FALSE;
    const HWND window =
        CreateDialogIndirectParamA(hInstance, lpDialogTemplate, OwnerFor(pParentWnd),
                                   &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return window != nullptr && m_hWnd == window;
}

// Without a parent, the framework's default owner: the calling thread's main window.
HWND CDialog::OwnerFor(CWnd* pParentWnd) const {
    // A parent without a window yet gives no owner; the default applies only to a null parent.
    if (pParentWnd != nullptr) return pParentWnd->m_hWnd;
    CWinThread* thread = AfxGetThread();
    return thread != nullptr && thread->m_pMainWnd != nullptr ? thread->m_pMainWnd->m_hWnd
                                                              : nullptr;
}

// The dialog's messages go to the object from WM_INITDIALOG on: the framework's procedure goes
// in front of the dialog class's, which the object's DefWindowProc then calls.
BOOL CDialog::TakeOver(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    return TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    // FALSE leaves a message to the dialog's default handling.
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (dialog == nullptr || !dialog->TakeOver(hWnd)) return TRUE;
    return dialog->OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    // Input that fails validation keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr || m_lpszTemplateName == nullptr) return -1;
    HINSTANCE instance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    if (instance == nullptr) return -1;
    // Set before the dialog runs, since OnInitDialog may already call EndDialog, which has to take
    // the modal path.
    m_bModal = true;
    const INT_PTR result = DialogBoxParamA(instance, m_lpszTemplateName, OwnerFor(m_pParentWnd),
                                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    // -1 means the dialog could not run, so m_nResult keeps its earlier value.
    if (result != -1) m_nResult = static_cast<int>(result);
    return result;
}

void CDialog::EndDialog(int nResult) {
    m_nResult = nResult;
    // The result is stored even when there is no window left to close.
    if (m_hWnd == nullptr) return;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}

// A modal dialog has its keys handled by the system's own loop inside DialogBoxParamA; a modeless
// one depends on the thread's loop to offer its messages here.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    return !m_bModal && m_hWnd != nullptr && ::IsDialogMessageA(m_hWnd, pMsg);
}

// CDialog: a window made from a dialog template found through the resource chain, with the
// template's controls as child windows.
//
// Create makes a modeless dialog, DoModal a modal one: the template is looked up by
// AfxFindResourceHandle (the application's resources first, then each extension library's), the
// window is made from it, and the object owns the window from WM_INITDIALOG on, which calls
// OnInitDialog. Without a parent, the calling thread's main window (if any) owns the dialog.
// Destroying the object destroys the window.
//
// Threads: the dialog belongs to the thread that created it.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afxwnd.h"
#include "tessak/platform/resources.h"

TESSAK_EXPORT_BEGIN

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Zero when no template of that id is found or the window cannot be made; the object then
    // stays without a window.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr,
                        HINSTANCE hInstance = nullptr);

    // A modal dialog from the template: the parent's top-level window (the calling thread's
    // main window when there is no parent) is disabled while the dialog runs its own message
    // loop; messages sent to the thread are served meanwhile. Returns the result given to
    // EndDialog, or -1 when the template is not found or the window cannot be made. The object
    // owns the window only while DoModal runs.
    virtual INT_PTR DoModal();

    // Exchanges the controls' data into the controls (UpdateData(FALSE)); TRUE lets the
    // dialog manager give the focus to the first control.
    virtual BOOL OnInitDialog();
    // IDOK: the controls' data into the object, then the dialog ends; IDCANCEL: it ends.
    virtual void OnOK();
    virtual void OnCancel();
    // A modal dialog ends once the message being handled returns, and DoModal returns the
    // result; a modeless dialog that ends is hidden and keeps its window. The result is kept.
    void EndDialog(int nResult);
    int GetResult() const { return m_nResult; }

    // The dialog's keys (Tab, Return, Escape, ...) for a modeless dialog in the thread's loop.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    // A dialog's window comes from its template, never from a window class.
    using CWnd::Create;
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL TakeOver(HWND hWnd);
    HWND OwnerFor(CWnd* pParentWnd) const;
    int m_nResult = 0;
    bool m_bModal = false;
};

TESSAK_EXPORT_END

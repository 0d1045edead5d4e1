// CWnd, the framework's window object; CDC, its device context object; CDataExchange.
//
// A CWnd made with Create or CreateEx owns its window: the window's messages go through
// WindowProc to the object's message map (OnWndMsg), and what the map does not handle goes to
// DefWindowProc. The object and the window know each other through the handle map: FromHandle
// gives the object of a window (or, for a window without one, a temporary object that lives
// while its window does, on the calling thread). WM_NCDESTROY, the window's last message, makes
// the object forget its handle, then calls PostNcDestroy. Destroying the object destroys its
// window if it still has one (from the window's own thread) and in any case unmaps it, so that
// no message reaches a destroyed object.
//
// Threads: a window belongs to the thread that created it; its object is used on that thread.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afxthread.h"
#include "tessak/platform/controls.h"
#include "tessak/platform/wingdi.h"
#include "tessak/platform/winuser.h"

TESSAK_EXPORT_BEGIN

class CDC;
class CDataExchange;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // The window z-order places of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The window's object, or a temporary one for a window without; null for a null handle.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // The window's own object, or null.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // A null class name means the framework's window class. Zero on failure (the object stays
    // without a window).
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    DWORD GetStyle() const;
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();

    // A device context on the client area, given back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Moves data between the window's controls and the object (DoDataExchange): into the object
    // when bSaveAndValidate is TRUE. FALSE when an exchange failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Called for messages to this window (or a child) before they are dispatched; TRUE when
    // the message was handled and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Messages of the window, through the message map.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange* pDX);
    // After the window's last message; the object no longer has a window.
    virtual void PostNcDestroy();

    // The framework's window procedure: finds the window's object and calls its WindowProc.
    static LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The procedure the window had before the framework took it over (a window of a class that
    // is not the framework's), which DefWindowProc calls.
    WNDPROC m_pfnSuper = nullptr;

private:
    explicit CWnd(HWND placeholder);
    void OnNcDestroy();
};

class CRgn : public CObject {
public:
    HRGN m_hObject = nullptr;
    operator HRGN() const { return m_hObject; }
};

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override = default;

    HDC m_hDC = nullptr;

    // The context's object: a temporary one that lives while the context is open, on the
    // calling thread; null for a null handle.
    static CDC* PASCAL FromHandle(HDC hDC);
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return GetSafeHdc(); }
    BOOL Attach(HDC hDC);
    HDC Detach();

    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    BOOL SetPixelV(POINT point, COLORREF crColor) { return SetPixelV(point.x, point.y, crColor); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    BOOL ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* pRgnUpdate,
                  LPRECT lpRectUpdate);
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
};

// A device context on a window's client area for the life of the object.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

// The painting context of WM_PAINT (BeginPaint / EndPaint) for the life of the object.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// One exchange of data between a window's controls and its object (see CWnd::UpdateData).
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: from the controls into the object
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;

    // The control with this id, or null (and the exchange marked failed) when there is none;
    // null too once the exchange has failed, so that the exchanges after a failure do nothing.
    HWND PrepareCtrl(int nIDC);
    // Marks the exchange failed; UpdateData then returns FALSE.
    void Fail() { m_bFailed = TRUE; }
};

// Exchanges a control's text with a string.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Exchanges a control's text with a whole number. Text that is no number (or does not fit)
// fails the exchange: the message box "Please enter an integer." is shown, the control gets
// the focus with its text selected, and the value keeps what it held.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// Exchanges a check box's or radio button's check (BST_UNCHECKED, BST_CHECKED,
// BST_INDETERMINATE) with a number.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

// A modal message box captioned with the application's name (AfxGetAppName), owned by the
// calling thread's main window if it has one; returns the button that dismissed it.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

TESSAK_EXPORT_END

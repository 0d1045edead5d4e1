/*
 * Wraps device context handles in objects that forward drawing calls to the system. A CDC holds a
 * handle, taken by Attach and given up by Detach; CClientDC and CPaintDC obtain one from a window
 * when constructed and give it back when destroyed.
 */
#include <utility>

#include "framework/HandleMap.h"
#include "tessak/platform/afxwnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    if (!hDC) return nullptr;
    // Contexts without a window count as gone, so their objects are dropped when the next new one
    // is made.
    return tessak::platform::TemporaryDeviceContexts().Get(
        hDC, [](CDC& object, HDC dc) { object.m_hDC = dc; },
        [](HDC dc) { return WindowFromDC(dc) != nullptr; });
}

BOOL CDC::Attach(HDC hDC) {
    if (m_hDC || !hDC) return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach() {
    return std::exchange(m_hDC, nullptr);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    return ::SetPixel(m_hDC, x, y, crColor);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) {
    return ::SetPixelV(m_hDC, x, y, crColor);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

BOOL CDC::ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* pRgnUpdate,
                   LPRECT lpRectUpdate) {
    return ::ScrollDC(m_hDC, dx, dy, lpRectScroll, lpRectClip,
                      pRgnUpdate ? pRgnUpdate->m_hObject : nullptr, lpRectUpdate);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor) {
    const HBRUSH brush = CreateSolidBrush(crColor);
    FillRect(m_hDC, lpRect, brush);
    DeleteObject(brush);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC() {
    // Detach clears m_hDC before the base destructor runs, so the released handle is not seen
    // there.
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

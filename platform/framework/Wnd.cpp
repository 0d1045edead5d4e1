#include <new>
#include <utility>

#include "framework/HandleMap.h"
#include "tessak/platform/afxdll.h"
#include "tessak/platform/afxwnd.h"
#include "windows/WindowClass.h"

using namespace tessak::platform;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

constexpr const char* frameworkWindowClass = "AfxWnd";

// The object whose window CreateEx is making on this thread, until the window's first message
// (or CreateWindowExA's return) attaches it.
thread_local CWnd* objectBeingCreated = nullptr;

bool RegisterFrameworkWindowClass() {
    static WindowClassRegistration registration;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CWnd::AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.lpszClassName = frameworkWindowClass;
    return registration.Ensure(windowClass);
}

// The object takes the window at its first message; memory running out meanwhile refuses the
// window, as a procedure that fails WM_NCCREATE does.
bool AttachBeingCreated(CWnd& object, HWND window) noexcept {
    try {
        object.Attach(window);
        return true;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

} // namespace

CWnd::CWnd() = default;

// Stores the value without mapping it, so the destructor does not take the object for the owner of
// a window.
CWnd::CWnd(HWND placeholder) : m_hWnd(placeholder) {}

// Only the mapped object destroys its window; a temporary one from FromHandle leaves it alone.
CWnd::~CWnd() {
    if (!m_hWnd || MappedWindow(m_hWnd) != this) return;
    const HWND window = m_hWnd;
    UnmapWindow(window, this); // no message reaches the object from here on
    m_hWnd = nullptr;
    // Windows lets only the creating thread destroy a window, so on another thread it outlives the
    // object.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) ::DestroyWindow(window);
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* object = MappedWindow(hWnd)) return object;
    return TemporaryWindows().Get(
        hWnd, [](CWnd& object, HWND window) { object.m_hWnd = window; },
        [](HWND window) { return IsWindow(window) != FALSE; });
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? MappedWindow(hWnd) : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (m_hWnd || !hWndNew || MappedWindow(hWndNew)) return FALSE;
    MapWindow(hWndNew, this); // first, so an object whose mapping fails holds no window
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    if (window) UnmapWindow(window, this);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd) {
        SetLastError(ERROR_INVALID_FUNCTION); // one window per object
        return FALSE;
    }
    if (!lpszClassName) {
        if (!RegisterFrameworkWindowClass()) return FALSE;
        lpszClassName = frameworkWindowClass;
    }
    // CreateWindowExA sends messages before it returns, and handling them may create another
    // window on this thread, so the outer value is kept and put back.
    CWnd* outer = std::exchange(objectBeingCreated, this);
    const HWND window =
        CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                        hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
    // AfxWndProc empties the slot when it attaches the object. If `this` is still there, another
    // class's procedure received the creation messages.
    const bool reachedProcedure = objectBeingCreated != this;
    objectBeingCreated = outer;
    if (!window) return FALSE;
    if (!reachedProcedure && Attach(window)) {
        // A window of another class: the framework's procedure goes in front of the class's.
        m_pfnSuper = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    }
    // FALSE as well if a handler detached the object during creation.
    return m_hWnd == window;
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = MappedWindow(hWnd);
    if (!object && objectBeingCreated) {
        object = std::exchange(objectBeingCreated, nullptr);
        if (!AttachBeingCreated(*object, hWnd)) return FALSE;
    }
    if (!object) return DefWindowProcA(hWnd, message, wParam, lParam);
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) object->OnNcDestroy();
    return result;
}

void CWnd::OnNcDestroy() {
    // The thread's main window going away ends the thread's message loop.
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Unbinding comes before PostNcDestroy, so an override that deletes the object reaches the
    // destructor with a null handle and destroys nothing twice.
    Detach();
    m_pfnSuper = nullptr;
    PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // An unhandled command returns FALSE, which sends it on to DefWindowProc; a handled one
        // answers 0.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    return DispatchMessageMap(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return DispatchMessageMap(WM_COMMAND, wParam, lParam, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The replaced procedure must be called through CallWindowProcA, since SetWindowLongPtrA may
    // return a special handle instead of a plain address.
    if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    const HWND window = m_hWnd;
    // Worked out before the call: WM_NCDESTROY clears m_hWnd, and PostNcDestroy may delete the
    // object, so a permanent object's members are not read afterwards.
    const bool permanent = MappedWindow(window) == this;
    if (!::DestroyWindow(window)) return FALSE;
    if (!permanent) m_hWnd = nullptr; // a temporary object learns of no WM_NCDESTROY
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.m_bFailed;
}

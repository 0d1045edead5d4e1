// The audio scope. Until audio capture is in place it runs the smallest real client of the
// library: an application object whose window takes, through its message map, a message the
// program posts to itself, and the library's error box for a file that cannot be opened
// (headless, a box's caption and text go to standard error).
#include <cstdio>
#include <cstring>

#include "tessak/CKyUI.h"
#include "tessak/ShowLastError.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/fileapi.h"

namespace {

constexpr UINT WM_SCOPE_READY = WM_APP + 1;

class CScopeWnd : public CWnd {
protected:
    LRESULT OnReady(WPARAM, LPARAM) {
        std::printf("tessak scope: window %p took its message; the library's thread class is %s\n",
                    static_cast<void*>(m_hWnd), KyUI.GetRuntimeClass()->m_lpszClassName);
        HANDLE file = CreateFileA("/nonexistent/recording.raw", GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            ShowLastError();
        else
            CloseHandle(file);
        PostQuitMessage(0);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScopeWnd, CWnd)
ON_MESSAGE(WM_SCOPE_READY, OnReady)
END_MESSAGE_MAP()

class CScopeApp : public CWinApp {
public:
    CScopeApp() : CWinApp("tessak scope") {}

    BOOL InitInstance() override {
        if (!m_window.Create(nullptr, "tessak scope", WS_OVERLAPPEDWINDOW, RECT{0, 0, 320, 240},
                             nullptr, 0))
            return FALSE;
        m_pMainWnd = &m_window;
        return m_window.PostMessage(WM_SCOPE_READY);
    }

private:
    CScopeWnd m_window;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: scope\n"
                  "Audio capture is not built yet; the scope shows a window taking a message and\n"
                  "the library's error box.");
        return 0;
    }
    CScopeApp app;
    return AfxWinMain();
}

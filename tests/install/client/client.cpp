// The smallest client of an installed tessak: it links against the library, which joins the
// program's framework as it loads, finds the library's class and dialog template, and finds the
// library again by its bare name as a program loading it at run time would, and measures a text,
// which brings up the font service: under LeakSanitizer the run must end clean with no
// suppression file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tessak/CKyUI.h"
#include "tessak/SerialPort.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/libloaderapi.h"
#include "tessak/platform/resources.h"

// Shares its name with the library's console error reporter, which the library keeps to itself:
// a failing SerialPort must still report through its own.
void ReportLastErrorToConsole(const char*);
void ReportLastErrorToConsole(const char*) {
    std::puts("the client's ReportLastErrorToConsole was called by the library");
    std::exit(6);
}

// The width of a word in the default font, or 0.
static LONG WordWidth() {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    HDC dc = GetDC(window);
    SIZE size{};
    const BOOL measured = GetTextExtentPoint32A(dc, "tessak", 6, &size);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return measured ? size.cx : 0;
}

int main() {
    if (std::strcmp(KyUI.GetRuntimeClass()->m_lpszClassName, "CKyUI") != 0) return 1;
    if (CRuntimeClass::FromName("CKyUI") != RUNTIME_CLASS(CKyUI)) return 2;
    if (!AfxFindResourceHandle(MAKEINTRESOURCEA(130), RT_DIALOG)) return 3;
    HMODULE library = LoadLibraryA("tessak.dll");
    if (!library) return 4;
    const bool same = reinterpret_cast<void*>(GetProcAddress(library, "KyUI")) == &KyUI;
    if (!FreeLibrary(library) || !same) return 5;
    SerialPort port;
    port.Open("/nonexistent/tessak-client-port", 9600, nullptr, 0, 16);
    if (WordWidth() <= 0) return 7;
    std::puts("tessak client ok");
    return 0;
}

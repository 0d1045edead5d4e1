// The smallest client of an installed tessak: it links against the library, which joins the
// program's framework as it loads, finds the library's class and dialog template, and finds the
// library again by its bare name as a program loading it at run time would.
#include <cstdio>
#include <cstring>

#include "tessak/CKyUI.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/libloaderapi.h"
#include "tessak/platform/resources.h"

int main() {
    if (std::strcmp(KyUI.GetRuntimeClass()->m_lpszClassName, "CKyUI") != 0) return 1;
    if (CRuntimeClass::FromName("CKyUI") != RUNTIME_CLASS(CKyUI)) return 2;
    if (!AfxFindResourceHandle(MAKEINTRESOURCEA(130), RT_DIALOG)) return 3;
    HMODULE library = LoadLibraryA("tessak.dll");
    if (!library) return 4;
    const bool same = reinterpret_cast<void*>(GetProcAddress(library, "KyUI")) == &KyUI;
    if (!FreeLibrary(library) || !same) return 5;
    std::puts("tessak client ok");
    return 0;
}

// The smallest client of an installed tessak: it links against the library, which joins the
// program's framework as it loads, and finds the library's class and dialog template.
#include <cstdio>
#include <cstring>

#include "tessak/CKyUI.h"
#include "tessak/platform/afxdll.h"
#include "tessak/platform/resources.h"

int main() {
    if (std::strcmp(KyUI.GetRuntimeClass()->m_lpszClassName, "CKyUI") != 0) return 1;
    if (CRuntimeClass::FromName("CKyUI") != RUNTIME_CLASS(CKyUI)) return 2;
    if (!AfxFindResourceHandle(MAKEINTRESOURCEA(130), RT_DIALOG)) return 3;
    std::puts("tessak client ok");
    return 0;
}

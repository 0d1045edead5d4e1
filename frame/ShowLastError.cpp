/*
 * Shows the last error in a message box; its number is read before any call that could change it.
 */
#include "tessak/ShowLastError.h"

#include "frame/SystemErrorText.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/winuser.h"

void ShowLastError() {
    const DWORD error = GetLastError();
    LPSTR text = FormatSystemErrorText(error);
    MessageBoxA(nullptr, text ? text : noSystemErrorText, "GetLastError",
                MB_OK | MB_ICONINFORMATION);
    LocalFree(text);
}

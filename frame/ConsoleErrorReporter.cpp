/*
 * Prints the last error on one line, reading its number first, before another call can replace it.
 */
#include "frame/ConsoleErrorReporter.h"

#include <cstdio>

#include "frame/SystemErrorText.h"
#include "tessak/platform/kernel.h"

void ReportLastErrorToConsole(const char* text) {
    const DWORD error = GetLastError();
    LPSTR systemText = FormatSystemErrorText(error);
    std::printf("%s: (%d) %s\n", text, static_cast<int>(error),
                systemText ? systemText : noSystemErrorText);
    LocalFree(systemText);
}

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

std::string ConsoleErrorLine(const char* text, DWORD error) {
    LPSTR systemText = FormatSystemErrorText(error);
    std::string line = text;
    line += ": (" + std::to_string(static_cast<int>(error)) + ") ";
    line += systemText ? systemText : noSystemErrorText;
    LocalFree(systemText);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

#include "ConsoleErrorReporter.h"

#include <cstdio>

#include "tessak/platform/kernel.h"

namespace {
// Printed in place of the system's text for a number the system has no text for, so the line
// keeps its shape and still ends the same way.
constexpr const char* noSystemText = "(no text for this error number)\r\n";
} // namespace

void ReportLastErrorToConsole(const char* text) {
    const DWORD error = GetLastError();
    char* systemText = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&systemText),
                   0, nullptr);
    std::printf("%s: (%d) %s\n", text, static_cast<int>(error),
                systemText ? systemText : noSystemText);
    LocalFree(systemText);
}

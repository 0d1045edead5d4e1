// The audio scope. Until capture is in place it shows the smallest real client: it reports a
// system error through the platform layer the way the library's reporters do.
#include <cstdio>

#include "tessak/platform/kernel.h"

int main() {
    SetLastError(ERROR_FILE_NOT_FOUND);
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                   GetLastError(), 0x400, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::printf("tessak scope: audio capture is not built yet; system text for error %lu: %s",
                static_cast<unsigned long>(GetLastError()), text ? text : "(none)\n");
    LocalFree(text);
    return 0;
}

/*
 * Looks up an error's text; because FormatMessageA allocates, it receives the pointer's own
 * address as its buffer.
 */
#include "frame/SystemErrorText.h"

#include "tessak/platform/kernel.h"

LPSTR FormatSystemErrorText(DWORD error) {
    LPSTR text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0,
                   nullptr);
    return text;
}

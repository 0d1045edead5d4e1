// A library whose entry point refuses the attach, with a static object that says when it goes.
#include <unistd.h>

#include "tessak/platform/libloaderapi.h"

namespace {

struct Witness {
    ~Witness() { (void)!write(STDOUT_FILENO, "static object destroyed\n", 24); }
};

Witness witness;

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}

} // namespace

TESSAK_DLL_ENTRY_POINT(DllMain);

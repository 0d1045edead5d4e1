// A client linked against the library that reports the framework's events as the program ends,
// when the library is unloaded: one line per event, the object's address after the event name.
#include <unistd.h>

#include <cstdio>

#include "tessak/CKyUI.h"
#include "tessak/platform/afxdiag.h"

namespace {

const char* Name(AfxEvent event) {
    switch (event) {
    case AfxEvent::ExtensionModuleInitialized:
        return "ExtensionModuleInitialized";
    case AfxEvent::ExtensionModuleInitFailed:
        return "ExtensionModuleInitFailed";
    case AfxEvent::ExtensionModuleTerminated:
        return "ExtensionModuleTerminated";
    case AfxEvent::LibraryLinked:
        return "LibraryLinked";
    case AfxEvent::LibraryReleased:
        return "LibraryReleased";
    case AfxEvent::ThreadObjectConstructed:
        return "ThreadObjectConstructed";
    case AfxEvent::ThreadObjectDestroyed:
        return "ThreadObjectDestroyed";
    }
    return "?";
}

// Written straight to the descriptor: the program is ending while this runs.
void Report(AfxEvent event, const void* object) {
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%s %p\n", Name(event), object);
    if (length > 0) (void)!write(STDOUT_FILENO, line, static_cast<size_t>(length));
}

} // namespace

int main() {
    std::printf("KyUI %p\n", static_cast<void*>(&KyUI));
    std::fflush(stdout);
    AfxSetEventHook(&Report);
    return 0;
}

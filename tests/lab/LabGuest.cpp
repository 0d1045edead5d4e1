/*
 * Tells the guest by its kernel command line, runs shell commands for their exit status, with
 * modprobe on top, and serves window messages until a condition or a deadline.
 */
#include "LabGuest.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tessak/platform/windows.h"

namespace lab {

bool InLabGuest() {
    std::ifstream cmdline("/proc/cmdline");
    // Words are compared whole, so tessak.lab=1 does not count.
    for (std::string word; cmdline >> word;)
        if (word == "tessak.lab") return true;
    return false;
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell ended by a signal has no exit status and gives -1 too.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LoadModule(const std::string& module, const std::string& options) {
    const std::string command = "modprobe " + module + " " + options;
    const bool loaded = Run(command) == 0;
    if (!loaded) ADD_FAILURE() << "'" << command << "' failed";
    return loaded;
}

bool RemoveModule(const std::string& module) {
    return Run("modprobe -r " + module) == 0;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Asked before the deadline is checked, so a condition met during the last wait still
        // counts.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void GuestEnvironment::SetUp() {
    if (InLabGuest()) return;
    FAIL() << "This is a lab test: it needs the real kernel drivers of the lab guest and runs "
              "only there. Run it with scripts/lab.sh (for example scripts/lab.sh camera).";
}

} // namespace lab

/*
 * Waits in short rounds: handle messages, test the condition, sleep until a message or at most 20
 * ms, then handle and test again. Each round ends by taking the GIL back, which the signal check
 * needs, and only then looks at the deadline.
 */
#include "MessagePump.h"

#include <algorithm>
#include <chrono>
#include <pybind11/pybind11.h>

#include "tessak/platform/windows.h"

namespace tessak::python {

namespace {

// How often a wait looks for a pending signal: short enough that Ctrl-C feels immediate.
constexpr double kSignalPollSeconds = 0.02;

void WaitForMessage(double seconds) {
    const auto ms = static_cast<DWORD>(std::clamp(seconds, 0.0, kSignalPollSeconds) * 1000.0);
    // At least 1 ms: with 0.0004 s left the cast gives 0, and the loop would spin without
    // sleeping.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::max<DWORD>(ms, 1), QS_ALLINPUT);
}

} // namespace

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HandleWaitingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const double deadline = seconds < 0 ? -1 : Now() + seconds;
    for (;;) {
        bool finished = false;
        {
            pybind11::gil_scoped_release unlocked;
            HandleWaitingMessages();
            finished = done();
            if (!finished) {
                WaitForMessage(deadline < 0 ? kSignalPollSeconds : deadline - Now());
                HandleWaitingMessages();
                // Tested again after the sleep, so a message that arrives just before the deadline
                // still counts as success.
                finished = done();
            }
        }
        if (finished) return true;
        if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        if (deadline >= 0 && Now() >= deadline) return false;
    }
}

} // namespace tessak::python

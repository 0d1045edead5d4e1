// The timers of one thread. Owned by the thread's queue and used by that thread alone.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// What a look into a queue does with the message it finds: leaves it there (PeekMessageA
// without PM_REMOVE) or takes it.
enum class Look { Peek, Remove };

class TimerList {
public:
    using Clock = std::chrono::steady_clock;

    // Starts or restarts the timer of that window and id.
    void Set(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
    bool Kill(HWND window, UINT_PTR id);
    void KillAllOf(HWND window);
    // A free id for a timer without a window.
    UINT_PTR NewThreadTimerId();

    // The WM_TIMER of the first timer due that the filter takes; when it is removed, the timer's
    // next round starts now.
    std::optional<MSG> TakeDue(const struct MessageFilter& filter, Look look);
    // When the next timer the filter takes is due, if there is one.
    std::optional<Clock::time_point> NextDue(const struct MessageFilter& filter) const;

private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        Clock::duration interval;
        Clock::time_point due;
        TIMERPROC procedure;
    };
    std::vector<Timer> timers_;
    UINT_PTR nextThreadTimerId_ = 1;
};

} // namespace tessak::platform

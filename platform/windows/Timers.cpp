/*
 * Keeps a thread's timers as a list of due times and makes a WM_TIMER message only when the list
 * is asked for one. SetTimer and KillTimer reach the list through the calling thread's queue, so
 * they work on that thread's timers alone. Window and id together name a timer, a null window
 * marking a thread timer. TakeDue and NextDue apply the same filter, one to take a due timer, the
 * other to find the earliest due time.
 */
#include "windows/Timers.h"

#include <algorithm>

#include "kernel/CallBoundary.h"
#include "windows/MessageQueue.h"
#include "windows/WindowTable.h"

namespace tessak::platform {

// Killing first keeps each window and id pair unique, so setting a timer again restarts it with
// the new interval.
void TimerList::Set(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    const auto interval = std::chrono::milliseconds(std::max(milliseconds, USER_TIMER_MINIMUM));
    Kill(window, id);
    timers_.push_back(Timer{window, id, interval, Clock::now() + interval, procedure});
}

bool TimerList::Kill(HWND window, UINT_PTR id) {
    return std::erase_if(timers_, [&](const Timer& timer) {
               return timer.window == window && timer.id == id;
           }) != 0;
}

void TimerList::KillAllOf(HWND window) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.window == window; });
}

// Zero is skipped when the counter wraps, as SetTimer returns it for failure.
UINT_PTR TimerList::NewThreadTimerId() {
    for (;;) {
        const UINT_PTR id = nextThreadTimerId_++;
        if (id == 0) continue;
        auto taken = [&](const Timer& timer) { return !timer.window && timer.id == id; };
        if (std::none_of(timers_.begin(), timers_.end(), taken)) return id;
    }
}

std::optional<MSG> TimerList::TakeDue(const MessageFilter& filter, Look look) {
    const auto now = Clock::now();
    for (Timer& timer : timers_) {
        if (timer.due > now) continue;
        MSG msg{timer.window,   WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure),
                GetTickCount(), {0, 0}};
        if (!filter.Matches(msg)) continue;
        // Counted from now, not from the old due time, so missed ticks merge: a 100 ms timer due
        // at 1000 and taken at 1250 is next due at 1350.
        if (look == Look::Remove) timer.due = now + timer.interval;
        return msg;
    }
    return std::nullopt;
}

// The time may already be past.
std::optional<TimerList::Clock::time_point> TimerList::NextDue(const MessageFilter& filter) const {
    std::optional<Clock::time_point> next;
    for (const Timer& timer : timers_) {
        const MSG msg{timer.window, WM_TIMER, timer.id, 0, 0, {0, 0}};
        if (filter.Matches(msg) && (!next || timer.due < *next)) next = timer.due;
    }
    return next;
}

} // namespace tessak::platform

namespace tp = tessak::platform;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    return tessak::platform::Guarded<UINT_PTR>(UINT_PTR{0}, [&]() -> UINT_PTR {
        if (window) {
            auto found = tp::LookupWindow(window);
            if (!found) return 0;
            if (found->threadId != GetCurrentThreadId()) {
                SetLastError(ERROR_ACCESS_DENIED);
                return 0;
            }
        }
        tp::TimerList& timers = tp::CurrentQueue().Timers();
        // An id that names no live thread timer is replaced by a new one, so callers must keep the
        // returned id.
        if (!window) id = timers.Kill(nullptr, id) ? id : timers.NewThreadTimerId();
        timers.Set(window, id, milliseconds, procedure);
        // A window's timer answers 1, as the system's does; a thread timer its new id.
        return window ? 1 : id;
    });
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (tp::CurrentQueue().Timers().Kill(window, id)) return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    });
}

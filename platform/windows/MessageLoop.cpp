// Taking messages out of the calling thread's queue, and waiting while serving sends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "kernel/CallBoundary.h"
#include "kernel/Waitable.h"
#include "windows/KeyState.h"
#include "windows/Messages.h"
#include "windows/ThreadContext.h"
#include "windows/WindowTable.h"

namespace tp = tessak::platform;

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// A window filter must be null, -1, or a window of the calling thread.
bool ValidFilter(HWND window) {
    if (!window || window == kThreadMessagesOnly) return true;
    if (tp::CurrentContext().windows.Find(window)) return true;
    auto found = tp::LookupWindow(window);
    if (found && found->threadId == GetCurrentThreadId()) return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

// One look at the queue in the system's order: sent messages (handled here), posted ones, the
// quit request, painting, then timers.
std::optional<MSG> LookOnce(tp::MessageQueue& queue, const tp::MessageFilter& filter,
                            tp::Look look) {
    tp::ServeSentMessages(queue);
    if (auto posted = queue.TakePosted(filter, look)) {
        if (look == tp::Look::Remove) tp::RouteInput(*posted);
        return posted;
    }
    if (auto quit = queue.TakeQuit(look))
        return MSG{nullptr, WM_QUIT, static_cast<WPARAM>(*quit), 0, GetTickCount(), {0, 0}};
    if (auto paint = queue.PaintMessage(filter)) return paint;
    return queue.Timers().TakeDue(filter, look);
}

// Waits for an arrival or the next timer the filter takes, whichever comes first; false (with
// the error set) when the wait could not be set up.
bool WaitForArrivalOrTimer(tp::MessageQueue& queue, const tp::MessageFilter& filter = {}) {
    const std::array<tp::Waitable*, 1> arrival{&queue.ArrivalSignal()};
    return tp::Guarded(false, [&] {
        tp::WaitForAny(arrival, queue.Timers().NextDue(filter));
        return true;
    });
}

// What a wait gives when it could not be set up.
constexpr std::size_t kWaitFailed = SIZE_MAX;

} // namespace

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    return tp::Guarded<BOOL>(-1, [&]() -> BOOL {
        if (!msg) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        if (!ValidFilter(window)) return -1;
        tp::MessageQueue& queue = tp::CurrentQueue();
        const tp::MessageFilter filter{window, filterMin, filterMax};
        for (;;) {
            // Taking the arrival signal before looking means nothing that arrives after the look
            // can be missed.
            queue.ArrivalSignal().TryAcquire();
            if (auto found = LookOnce(queue, filter, tp::Look::Remove)) {
                *msg = *found;
                return msg->message == WM_QUIT ? FALSE : TRUE;
            }
            if (!WaitForArrivalOrTimer(queue, filter)) return -1;
        }
    });
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!msg) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (!ValidFilter(window)) return FALSE;
        tp::MessageQueue& queue = tp::CurrentQueue();
        // A look takes the arrival signal, so a WaitMessage after it waits for something new.
        queue.ArrivalSignal().TryAcquire();
        auto found = LookOnce(queue, tp::MessageFilter{window, filterMin, filterMax},
                              (removeFlags & PM_REMOVE) ? tp::Look::Remove : tp::Look::Peek);
        if (!found) return FALSE;
        *msg = *found;
        return TRUE;
    });
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    return tp::Guarded<LRESULT>(0, [&]() -> LRESULT {
        if (msg && msg->message == WM_TIMER && msg->lParam) {
            if (msg->hwnd && !IsWindow(msg->hwnd)) return 0;
            tp::CallClient(reinterpret_cast<TIMERPROC>(msg->lParam), msg->hwnd, UINT{WM_TIMER},
                           msg->wParam, GetTickCount());
            return 0;
        }
        if (!msg || !msg->hwnd) return 0;
        if (tp::Window* own = tp::CurrentContext().windows.Find(msg->hwnd))
            return tp::CallOwnProcedure(*own, msg->message, msg->wParam, msg->lParam);
        // Not the caller's: another thread's window, or none at all.
        if (tp::LookupWindow(msg->hwnd)) SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    });
}

BOOL WaitMessage() {
    return tp::Guarded<BOOL>(
        FALSE, [&]() -> BOOL { return WaitForArrivalOrTimer(tp::CurrentQueue()) ? TRUE : FALSE; });
}

DWORD WaitForSingleObjectServingSends(HANDLE object, DWORD milliseconds) {
    return tp::Guarded<DWORD>(WAIT_FAILED, [&]() -> DWORD {
        auto waitable = tp::LookupHandleAs<tp::Waitable>(object);
        if (!waitable) return WAIT_FAILED;
        tp::MessageQueue& queue = tp::CurrentQueue();
        const std::array<tp::Waitable*, 2> objects{waitable.get(), &queue.SentSignal()};
        const auto deadline = tp::DeadlineAfter(milliseconds);
        for (;;) {
            auto index = tp::Guarded<std::optional<std::size_t>>(
                kWaitFailed, [&] { return tp::WaitForAny(objects, deadline); });
            if (index == kWaitFailed) return WAIT_FAILED;
            if (!index) return WAIT_TIMEOUT;
            if (*index == 0) return WAIT_OBJECT_0;
            tp::ServeSentMessages(queue);
        }
    });
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    return tessak::platform::Guarded<DWORD>(WAIT_FAILED, [&]() -> DWORD {
        if (waitAll || count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        std::vector<std::shared_ptr<tp::Waitable>> held;
        std::vector<tp::Waitable*> objects;
        for (DWORD i = 0; i < count; ++i) {
            auto object = tp::LookupHandleAs<tp::Waitable>(handles[i]);
            if (!object) return WAIT_FAILED;
            objects.push_back(object.get());
            held.push_back(std::move(object));
        }
        tp::MessageQueue& queue = tp::CurrentQueue();
        if (wakeMask & QS_SENDMESSAGE) objects.push_back(&queue.SentSignal());
        if (wakeMask & ~QS_SENDMESSAGE) objects.push_back(&queue.ArrivalSignal());
        auto deadline = tp::DeadlineAfter(milliseconds);
        const auto timer = (wakeMask & QS_TIMER) ? queue.Timers().NextDue({}) : std::nullopt;
        const bool timerFirst = timer && (!deadline || *timer < *deadline);
        auto index = tp::WaitForAny(objects, timerFirst ? timer : deadline);
        if (!index) return timerFirst ? WAIT_OBJECT_0 + count : WAIT_TIMEOUT;
        return WAIT_OBJECT_0 + static_cast<DWORD>(std::min<std::size_t>(*index, count));
    });
}

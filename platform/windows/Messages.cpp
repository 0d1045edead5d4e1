#include "windows/Messages.h"

#include <array>
#include <optional>
#include <utility>

#include "kernel/CallBoundary.h"
#include "kernel/Waitable.h"
#include "windows/ThreadContext.h"
#include "windows/WindowDirectory.h"
#include "windows/WindowTable.h"

namespace tessak::platform {
namespace {

// A window's queue and thread: a window of the calling thread from its own context, any other
// from the directory; nothing (with ERROR_INVALID_WINDOW_HANDLE) when there is no such window.
std::optional<WindowTarget> TargetOf(HWND window) {
    if (Window* own = CurrentContext().windows.Find(window))
        return WindowTarget{own->queue, own->threadId};
    auto target = Directory().Find(window);
    if (!target) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return target;
}

// Waits for the answer, serving sends addressed to the calling thread meanwhile, so that two
// threads sending to each other both make progress.
LRESULT SendAndWait(MessageQueue& target, std::shared_ptr<SentMessage> sent) {
    // A null message means its allocation failed. The queue gets its own share of the pointer, so
    // the result can still be read here after the owner has dropped its share.
    if (!sent || !Guarded(false, [&] { return target.Send(sent); })) return 0;
    MessageQueue& own = CurrentQueue();
    // The order matters: index 0 is the answer, and any other index means a send to this thread is
    // waiting.
    const std::array<Waitable*, 2> objects{&sent->done, &own.SentSignal()};
    for (;;) {
        if (WaitForAny(objects, std::nullopt) == 0) return sent->result;
        ServeSentMessages(own);
    }
}

// A message to send to the window; null (ERROR_NOT_ENOUGH_MEMORY) when memory ran out.
std::shared_ptr<SentMessage> NewSentMessage(HWND window) {
    return Guarded<std::shared_ptr<SentMessage>>(nullptr, [window] {
        auto sent = std::make_shared<SentMessage>();
        sent->window = window;
        return sent;
    });
}

// Marks the send being handled and puts the outer one back afterwards. Scopes nest: a procedure
// handling send A may itself send and, while waiting, serve send B; once B is done, handlingNow
// must be A again.
class HandlingScope {
public:
    HandlingScope(ThreadContext& context, SentMessage* sent)
        : context_(context), outer_(context.handlingNow) {
        context.handlingNow = sent;
    }
    ~HandlingScope() { context_.handlingNow = outer_; }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

private:
    ThreadContext& context_;
    SentMessage* outer_;
};

// Answers the sender even when the procedure throws.
class CompletionGuard {
public:
    explicit CompletionGuard(SentMessage& sent) : sent_(sent) {}
    // If ReplyMessage has already answered, this call has no effect.
    ~CompletionGuard() { sent_.Complete(result); }
    CompletionGuard(const CompletionGuard&) = delete;
    CompletionGuard& operator=(const CompletionGuard&) = delete;
    // Stays 0, and so answers 0, when the procedure or task throws.
    LRESULT result = 0;

private:
    SentMessage& sent_;
};

} // namespace

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Window* own = CurrentContext().windows.Find(window))
        return CallOwnProcedure(*own, message, wParam, lParam);
    WNDPROC procedure = nullptr;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        Window* found = table.FindOrFail(window);
        if (!found) return 0;
        procedure = found->procedure;
    }
    return procedure ? CallClient(procedure, window, message, wParam, lParam) : 0;
}

void ServeSentMessages(MessageQueue& queue) {
    ThreadContext& context = CurrentContext();
    // Each send leaves the queue before it runs, so a nested call from inside a procedure cannot
    // handle it twice. Sends that arrive during the loop are served too.
    while (auto sent = queue.TakeSent()) {
        CompletionGuard guard(*sent);
        // Declared after the guard, so it is destroyed first: handlingNow is restored before the
        // sender is released. A task sets it to null, so ReplyMessage cannot answer in the task's
        // place.
        HandlingScope handling(context, sent->task ? nullptr : sent.get());
        guard.result = sent->task
                           ? sent->task()
                           : CallProcedure(sent->window, sent->message, sent->wParam, sent->lParam);
    }
}

LRESULT RunOnOwnerThread(HWND window, std::function<LRESULT()> task) {
    if (CurrentContext().windows.Find(window)) return task();
    auto target = TargetOf(window);
    if (!target) return 0;
    auto sent = NewSentMessage(window);
    // Without memory for the message the task is dropped, and SendAndWait returns 0 for the null
    // pointer.
    if (sent) sent->task = std::move(task);
    return SendAndWait(*target->queue, std::move(sent));
}

} // namespace tessak::platform

namespace tp = tessak::platform;

// A window of the calling thread is found in the thread's own context, without a lock, and
// called directly; any other goes through the table to its thread's queue.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return tp::Guarded<LRESULT>(0, [&]() -> LRESULT {
        if (tp::Window* own = tp::CurrentContext().windows.Find(window))
            return tp::CallOwnProcedure(*own, message, wParam, lParam);
        auto target = tp::TargetOf(window);
        if (!target) return 0;
        auto sent = tp::NewSentMessage(window);
        if (sent) {
            sent->message = message;
            sent->wParam = wParam;
            sent->lParam = lParam;
        }
        return tp::SendAndWait(*target->queue, std::move(sent));
    });
}

BOOL InSendMessage() {
    // A direct call to a window of the same thread leaves handlingNow as it was, so it does not
    // count as a send by itself.
    return tp::CurrentContext().handlingNow != nullptr;
}

BOOL ReplyMessage(LRESULT result) {
    tp::SentMessage* handling = tp::CurrentContext().handlingNow;
    if (!handling) return FALSE;
    // The sender goes on at once while the procedure is still running, and what the procedure
    // returns later is ignored.
    handling->Complete(result);
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const MSG msg{window, message, wParam, lParam, GetTickCount(), {0, 0}};
        // With no window, the message goes to the calling thread's own queue as a thread message.
        if (!window) return tp::CurrentQueue().Post(msg);
        auto target = tp::TargetOf(window);
        if (!target) return FALSE;
        // The window may have gone since the lookup; Post checks again under the queue's lock.
        if (target->queue->Post(msg)) return TRUE;
        // A window whose thread has just ended is gone too.
        if (GetLastError() == ERROR_INVALID_THREAD_ID) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    });
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto queue = tp::QueueOfThread(threadId);
        if (!queue) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
        // The thread may end after the lookup, in which case Post refuses the message and sets the
        // error.
        return queue->Post(MSG{nullptr, message, wParam, lParam, GetTickCount(), {0, 0}});
    });
}

void PostQuitMessage(int exitCode) {
    // Kept as a request beside the posted messages, so LookOnce reports it only when no posted
    // message matches the filter.
    tp::CurrentQueue().PostQuit(exitCode);
}

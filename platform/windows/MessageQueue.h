// One thread's message queue: posted messages in order, messages sent from other threads, the
// quit request and the windows waiting to be painted.
//
// Any thread may post or send to a queue; only its thread takes messages out. The queue knows
// the windows of its thread and takes messages only for those: a window is forgotten under the
// queue's own lock, so a post or send racing with the window's end is either taken before it
// (and answered or dropped by the forgetting) or refused, never left waiting for a later look.
// The queue ends with its thread: from then on posts and sends are refused, and sends still
// waiting are answered with 0, so no sender waits for a thread that is gone.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "kernel/Event.h"
#include "kernel/ThreadCheck.h"
#include "tessak/platform/winuser.h"
#include "windows/Timers.h"

namespace tessak::platform {

// A message sent from another thread, waiting for its answer. A task, when given, runs on the
// owning thread in place of the window procedure (work that must happen there).
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> task;
    LRESULT result = 0;
    Event done{Event::Reset::Manual, false};

    // Gives the answer and releases the sender; only the first answer counts.
    void Complete(LRESULT answer);

private:
    std::atomic<bool> completed_{false};
};

struct MessageFilter {
    HWND window = nullptr; // null: every message; (HWND)-1: thread messages only
    UINT min = 0;
    UINT max = 0;
    bool Matches(const MSG& msg) const;
};

class MessageQueue {
public:
    explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}

    DWORD ThreadId() const { return threadId_; }

    // The most posted messages a queue holds, as on the system: a consumer that stalls cannot
    // make its posters exhaust memory.
    static constexpr std::size_t kPostedLimit = 10000;

    // From any thread. False once the queue has ended (ERROR_INVALID_THREAD_ID), is full
    // (ERROR_NOT_ENOUGH_QUOTA), or does not know the message's window
    // (ERROR_INVALID_WINDOW_HANDLE).
    bool Post(const MSG& msg);
    bool Send(std::shared_ptr<SentMessage> message);
    // A new window of the queue's thread, before any other thread can find it.
    void AdoptWindow(HWND window);
    // Refuses the window's messages from now on: answers 0 to every waiting send addressed to it
    // and drops what was posted to it and its painting.
    void ForgetWindow(HWND window);

    // From the owning thread.
    std::shared_ptr<SentMessage> TakeSent();
    // The first posted message the filter takes.
    std::optional<MSG> TakePosted(const MessageFilter& filter, Look look);
    void PostQuit(int exitCode);
    std::optional<int> TakeQuit(Look look);
    // Ignored for a window the queue does not know.
    void NeedPaint(HWND window);
    void PaintDone(HWND window);
    // WM_PAINT for the first window waiting to be painted that the filter takes.
    std::optional<MSG> PaintMessage(const MessageFilter& filter);
    TimerList& Timers() {
        CheckOwningThread(ThreadId(), "a thread's timers");
        return timers_;
    }
    // Set while sends wait; stays set until they are all taken.
    Waitable& SentSignal() { return sentSignal_; }
    // Set by every arrival; taking the signal clears it.
    Waitable& ArrivalSignal() { return arrival_; }

    // Called once, as the owning thread ends.
    void End();

private:
    // Whether a message for the window (null: the thread itself) may be taken; sets the error
    // when not.
    bool KnowsLocked(HWND window) const;

    const DWORD threadId_;
    std::mutex mutex_;
    bool ended_ = false;
    std::unordered_set<HWND> windows_;
    std::deque<MSG> posted_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    std::optional<int> quit_;
    std::vector<HWND> toPaint_;
    TimerList timers_; // the owning thread's alone
    Event sentSignal_{Event::Reset::Manual, false};
    Event arrival_{Event::Reset::Automatic, false};
};

// The calling thread's queue, made on first use; it ends when the thread does.
MessageQueue& CurrentQueue();
// The calling thread's queue if it has one.
MessageQueue* ExistingCurrentQueue();
// The queue of a running thread, or null.
std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId);
// Shares the calling thread's queue (made on first use).
std::shared_ptr<MessageQueue> SharedCurrentQueue();

} // namespace tessak::platform

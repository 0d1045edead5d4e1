#include "windows/MessageQueue.h"

#include <algorithm>

namespace tessak::platform {

void SentMessage::Complete(LRESULT answer) {
    if (completed_.exchange(true, std::memory_order_relaxed)) return;
    result = answer; // published by the signal
    done.Set();
}

bool MessageFilter::Matches(const MSG& msg) const {
    if (window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (msg.hwnd) return false;
    } else if (window && msg.hwnd != window) {
        return false;
    }
    // Zero for both bounds means no range; otherwise both ends are included.
    if (min == 0 && max == 0) return true;
    return msg.message >= min && msg.message <= max;
}

bool MessageQueue::Post(const MSG& msg) {
    std::lock_guard lock(mutex_);
    // KnowsLocked accepts a null window, so this check is what refuses thread messages after the
    // end.
    if (ended_) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    if (!KnowsLocked(msg.hwnd)) return false;
    if (posted_.size() >= kPostedLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    posted_.push_back(msg);
    arrival_.Set();
    return true;
}

bool MessageQueue::Send(std::shared_ptr<SentMessage> message) {
    std::lock_guard lock(mutex_);
    if (ended_) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (!KnowsLocked(message->window)) return false;
    sent_.push_back(std::move(message));
    sentSignal_.Set();
    // A thread idle in GetMessageA waits on the arrival signal alone, so a send must set both.
    arrival_.Set();
    return true;
}

bool MessageQueue::KnowsLocked(HWND window) const {
    // The caller must already hold the mutex, which cannot be locked twice by one thread.
    if (!window || windows_.contains(window)) return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

void MessageQueue::AdoptWindow(HWND window) {
    std::lock_guard lock(mutex_);
    windows_.insert(window);
}

void MessageQueue::ForgetWindow(HWND window) {
    std::vector<std::shared_ptr<SentMessage>> cancelled;
    {
        std::lock_guard lock(mutex_);
        windows_.erase(window);
        std::erase(toPaint_, window);
        std::erase_if(posted_, [window](const MSG& msg) { return msg.hwnd == window; });
        auto addressed = [window](const auto& sent) { return sent->window == window; };
        std::copy_if(sent_.begin(), sent_.end(), std::back_inserter(cancelled), addressed);
        std::erase_if(sent_, addressed);
        // Sends to the thread's other windows may remain, and they still need the signal.
        if (sent_.empty()) sentSignal_.Clear();
    }
    // Senders are released outside the lock, so they do not wake only to block on it.
    for (auto& sent : cancelled)
        sent->Complete(0);
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
    std::lock_guard lock(mutex_);
    if (sent_.empty()) return nullptr;
    auto message = std::move(sent_.front());
    sent_.pop_front();
    // Clearing under the lock that took the last send keeps a new Send's signal from being wiped.
    if (sent_.empty()) sentSignal_.Clear();
    return message;
}

std::optional<MSG> MessageQueue::TakePosted(const MessageFilter& filter, Look look) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(posted_.begin(), posted_.end(),
                              [&](const MSG& msg) { return filter.Matches(msg); });
    if (found == posted_.end()) return std::nullopt;
    MSG msg = *found;
    if (look == Look::Remove) posted_.erase(found);
    return msg;
}

void MessageQueue::PostQuit(int exitCode) {
    std::lock_guard lock(mutex_);
    // A second request before the first is taken replaces its exit code.
    quit_ = exitCode;
    arrival_.Set();
}

std::optional<int> MessageQueue::TakeQuit(Look look) {
    std::lock_guard lock(mutex_);
    auto quit = quit_;
    if (look == Look::Remove) quit_.reset();
    return quit;
}

void MessageQueue::NeedPaint(HWND window) {
    std::lock_guard lock(mutex_);
    if (!windows_.contains(window)) return;
    if (std::find(toPaint_.begin(), toPaint_.end(), window) == toPaint_.end())
        toPaint_.push_back(window);
    arrival_.Set();
}

void MessageQueue::PaintDone(HWND window) {
    std::lock_guard lock(mutex_);
    std::erase(toPaint_, window);
}

std::optional<MSG> MessageQueue::PaintMessage(const MessageFilter& filter) {
    std::lock_guard lock(mutex_);
    for (HWND window : toPaint_) {
        MSG msg{window, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
        // The window stays listed, so each look finds it again until PaintDone or ForgetWindow
        // removes it.
        if (filter.Matches(msg)) return msg;
    }
    return std::nullopt;
}

void MessageQueue::End() {
    std::deque<std::shared_ptr<SentMessage>> waiting;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        windows_.clear();
        waiting.swap(sent_);
        posted_.clear();
        sentSignal_.Clear();
    }
    // The swap left the queue empty, so these are answered without holding the lock.
    for (auto& sent : waiting)
        sent->Complete(0);
}

} // namespace tessak::platform

// Which thread has which queue, and what happens to a thread's queue and windows when it ends.
#include <unordered_map>

#include "windows/MessageQueue.h"
#include "windows/WindowLifetime.h"

namespace tessak::platform {
namespace {

class QueueRegistry {
public:
    void Add(std::shared_ptr<MessageQueue> queue) {
        std::lock_guard lock(mutex_);
        queues_[queue->ThreadId()] = std::move(queue);
    }
    void Remove(DWORD threadId) {
        std::lock_guard lock(mutex_);
        queues_.erase(threadId);
    }
    std::shared_ptr<MessageQueue> Find(DWORD threadId) {
        std::lock_guard lock(mutex_);
        auto it = queues_.find(threadId);
        return it == queues_.end() ? nullptr : it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues_;
};

// Never destroyed: threads ending during exit still find it.
QueueRegistry& Registry() {
    static auto* registry = new QueueRegistry;
    return *registry;
}

// Lives in each thread that has a queue; its destructor runs as the thread ends.
class ThreadQueueGuard {
public:
    MessageQueue& Get() {
        if (!queue_) {
            queue_ = std::make_shared<MessageQueue>(GetCurrentThreadId());
            Registry().Add(queue_);
        }
        return *queue_;
    }
    MessageQueue* Existing() const { return queue_.get(); }
    std::shared_ptr<MessageQueue> Shared() {
        Get();
        return queue_;
    }
    ~ThreadQueueGuard() {
        if (!queue_) return;
        Registry().Remove(queue_->ThreadId());
        queue_->End();
        ForgetWindowsOfThread(queue_->ThreadId());
    }

private:
    std::shared_ptr<MessageQueue> queue_;
};

thread_local ThreadQueueGuard guard;

} // namespace

MessageQueue& CurrentQueue() {
    return guard.Get();
}

MessageQueue* ExistingCurrentQueue() {
    return guard.Existing();
}

std::shared_ptr<MessageQueue> SharedCurrentQueue() {
    return guard.Shared();
}

std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId) {
    return Registry().Find(threadId);
}

} // namespace tessak::platform

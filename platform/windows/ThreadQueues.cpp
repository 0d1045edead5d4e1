// Which thread has which queue, and what happens to a thread's queue and windows when it ends.
#include <unordered_map>

#include "windows/MessageQueue.h"
#include "windows/ThreadContext.h"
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

// Lives in each thread that has used the window layer; its destructor runs as the thread ends,
// ending the queue and then forgetting the thread's windows.
class ContextOwner {
public:
    ThreadContext& Get() {
        currentContext = &context_;
        return context_;
    }
    ~ContextOwner() {
        currentContext = nullptr;
        const auto& queue = context_.queue;
        context_.windows.Clear();
        if (!queue) return;
        Registry().Remove(queue->ThreadId());
        queue->End();
        ForgetWindowsOfThread(queue->ThreadId());
    }

private:
    ThreadContext context_;
};

thread_local ContextOwner owner;

const std::shared_ptr<MessageQueue>& QueueOf(ThreadContext& context) {
    if (!context.queue) {
        // Kept only once registered, so a thread whose registration ran out of memory tries
        // again rather than keep a queue no other thread can find.
        auto queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
        Registry().Add(queue);
        context.queue = std::move(queue);
    }
    return context.queue;
}

} // namespace

constinit thread_local ThreadContext* currentContext = nullptr;

ThreadContext& MakeCurrentContext() {
    return owner.Get();
}

MessageQueue& CurrentQueue() {
    return *QueueOf(CurrentContext());
}

MessageQueue* ExistingCurrentQueue() {
    return CurrentContext().queue.get();
}

std::shared_ptr<MessageQueue> SharedCurrentQueue() {
    return QueueOf(CurrentContext());
}

std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId) {
    return Registry().Find(threadId);
}

} // namespace tessak::platform

// Cross-thread SendMessageA against the bare two-thread hand-over it is built on, and the
// throughput of posted messages.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "BenchPeer.h"
#include "ProcessCpuTime.h"
#include "tessak/platform/windows.h"

namespace {

// Times message delivery between threads and within one, using a window procedure that answers a
// ping with wParam + 1. ServerThread supplies a window on a pumping thread for the cross-thread
// send and the batched posts, while the two-way test runs two threads of its own. Events order the
// start-up, the end of a batch and the shutdown. The cross-thread round trip is paired with the
// condition variable one by wall-clock time.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kBatchEnd = WM_USER + 2;

// The peer: one mutex, two condition variables, a turn flag.
void BM_BareConditionVariablePingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable toServer, toClient;
    // All three flags are read and written under the mutex once the server thread runs.
    bool request = false, reply = false, stop = false;
    const tessak::bench::ProcessCpuTime cpu;
    std::thread server([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // The predicate is tested before sleeping, so a request made before the server first
            // waits is not lost, and a spurious wake-up is harmless.
            toServer.wait(lock, [&] { return request || stop; });
            if (stop) return;
            request = false;
            reply = true;
            toClient.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        request = true;
        toServer.notify_one();
        toClient.wait(lock, [&] { return reply; });
        // Cleared for the next round, whose wait would otherwise return at once on the old reply.
        reply = false;
    }
    {
        // Setting stop under the lock keeps it from falling between the server's test of the
        // predicate and its sleep, where the notification would be missed and join would hang.
        std::lock_guard lock(mutex);
        stop = true;
    }
    toServer.notify_one();
    server.join();
    cpu.Report(state, "cpu_us_per_send", static_cast<double>(state.iterations()), 1e6);
}
BENCHMARK(BM_BareConditionVariablePingPong)->UseRealTime();

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kPing:
        return static_cast<LRESULT>(wParam + 1);
    case kBatchEnd:
        // lParam carries the event's handle, so the sender chooses what is signalled.
        SetEvent(reinterpret_cast<HANDLE>(lParam));
        return 0;
    case WM_DESTROY:
        // Makes GetMessageA return 0, which ends the pump of the thread that owned the window.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterBenchClass() {
    // The static local registers the class once per process, however many benchmarks or threads
    // call this; a second registration of the same name would fail.
    static const ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = CountingProcedure;
        windowClass.lpszClassName = "TessakBenchWindow";
        return RegisterClassA(&windowClass);
    }();
    (void)atom;
}

// A thread that owns one window and pumps its messages.
class ServerThread {
public:
    // Returns only after the new thread has tried to create its window. The window must be created
    // there because its messages go to the thread that made it, and the event orders the write of
    // window_ before any read by the caller.
    ServerThread() {
        RegisterBenchClass();
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, ready] {
            window_ = CreateWindowExA(0, "TessakBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                      nullptr, nullptr, nullptr);
            SetEvent(ready);
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                DispatchMessageA(&msg);
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    ~ServerThread() {
        // A window can be destroyed only by its own thread, so the close is posted. DefWindowProcA
        // turns WM_CLOSE into DestroyWindow, WM_DESTROY posts the quit message, the pump ends and
        // join returns.
        PostMessageA(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_; }

private:
    HWND window_ = nullptr;
    std::thread thread_;
};

// The round trip, with the CPU time both threads spend on it.
void BM_CrossThreadSendMessage(benchmark::State& state) {
    ServerThread server;
    WPARAM value = 0;
    const tessak::bench::ProcessCpuTime cpu;
    // Each reply is the next ping's wParam, so the sends form a chain: value goes 0, 1, 2 and so
    // on.
    for (auto _ : state)
        value = static_cast<WPARAM>(SendMessageA(server.Window(), kPing, value, 0));
    benchmark::DoNotOptimize(value);
    cpu.Report(state, "cpu_us_per_send", static_cast<double>(state.iterations()), 1e6);
}
BENCHMARK(BM_CrossThreadSendMessage)->UseRealTime();

// With sender and window on one thread, the send calls the window procedure directly, with no
// thread switch.
void BM_SameThreadSendMessage(benchmark::State& state) {
    RegisterBenchClass();
    HWND window = CreateWindowExA(0, "TessakBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
    WPARAM value = 0;
    for (auto _ : state)
        value = static_cast<WPARAM>(SendMessageA(window, kPing, value, 0));
    benchmark::DoNotOptimize(value);
    DestroyWindow(window);
}
BENCHMARK(BM_SameThreadSendMessage);

// Two threads sending to each other's window at once, each serving the other's sends while it
// waits for its own: 10^5 sends each way per iteration, none of which may dead-lock.
void BM_CrossSendsEachWay(benchmark::State& state) {
    const auto sends = state.range(0);
    RegisterBenchClass();
    for (auto _ : state) {
        HWND windows[2] = {nullptr, nullptr};
        // Manual-reset events stay signalled, so a thread that arrives late at its wait still
        // passes.
        HANDLE created[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr),
                             CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        HANDLE done[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr),
                          CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        WPARAM answers[2] = {0, 0};
        auto body = [&](int self) {
            windows[self] = CreateWindowExA(0, "TessakBenchWindow", "", WS_POPUP, 0, 0, 1, 1,
                                            nullptr, nullptr, nullptr, nullptr);
            SetEvent(created[self]);
            // The other's handle is valid to read only after this wait. The wait need not serve
            // sends: the other thread signals its own event before it can send anything, so this
            // one is already released.
            WaitForSingleObject(created[1 - self], INFINITE);
            for (int64_t i = 0; i < sends; ++i)
                answers[self] += static_cast<WPARAM>(SendMessageA(windows[1 - self], kPing, 0, 0));
            SetEvent(done[self]);
            // Serves the other's last sends before its window goes with the thread.
            WaitForSingleObjectServingSends(done[1 - self], INFINITE);
        };
        std::thread a(body, 0), b(body, 1);
        a.join();
        b.join();
        // Each ping carries 0 and is answered with 1, so a full count of replies adds up to sends,
        // 100000 here.
        if (answers[0] != WPARAM(sends) || answers[1] != WPARAM(sends))
            state.SkipWithError("a send went unanswered");
        for (HANDLE event : {created[0], created[1], done[0], done[1]})
            CloseHandle(event);
    }
    state.SetItemsProcessed(state.iterations() * 2 * sends);
}
BENCHMARK(BM_CrossSendsEachWay)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Batches of posts to another thread's window, each closed by a message that signals.
void BM_PostedMessagesToAnotherThread(benchmark::State& state) {
    ServerThread server;
    // Auto-reset, so each wait consumes its signal and the next batch starts with the event clear.
    HANDLE drained = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const auto batch = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < batch; ++i)
            PostMessageA(server.Window(), kPing, 0, 0);
        // Posted messages are taken in order, so this one is handled after every ping of the
        // batch.
        PostMessageA(server.Window(), kBatchEnd, 0, reinterpret_cast<LPARAM>(drained));
        WaitForSingleObject(drained, INFINITE);
    }
    // The closing message counts too: a batch of 1000 gives 1001 items.
    state.SetItemsProcessed(state.iterations() * (batch + 1));
    CloseHandle(drained);
}
BENCHMARK(BM_PostedMessagesToAnotherThread)->Arg(1000)->UseRealTime();

// Posting to the calling thread's own queue and taking the messages out again.
void BM_PostAndPeekOnOneThread(benchmark::State& state) {
    const auto batch = state.range(0);
    MSG msg;
    for (auto _ : state) {
        // A null window posts to the calling thread's own queue. The messages belong to no window,
        // so they are taken out and not dispatched.
        for (int64_t i = 0; i < batch; ++i)
            PostMessageA(nullptr, kPing, static_cast<WPARAM>(i), 0);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            benchmark::DoNotOptimize(msg.wParam);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndPeekOnOneThread)->Arg(1000);

const bool kPeersDeclared = [] {
    tessak::bench::Compare("BM_CrossThreadSendMessage/real_time", "messages",
                           "BM_BareConditionVariablePingPong/real_time");
    return true;
}();

} // namespace

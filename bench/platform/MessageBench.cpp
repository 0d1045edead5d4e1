// Cross-thread SendMessageA against the bare two-thread hand-over it is built on, and the
// throughput of posted messages from one thread and from many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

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

// The peer: the least a round trip between two threads costs, one atomic word each way and both
// threads spinning, so that neither ever sleeps or waits to be woken.
void BM_SpinningHandOver(benchmark::State& state) {
    std::atomic<uint64_t> request{0}, reply{0};
    constexpr uint64_t kStop = ~uint64_t{0};
    const tessak::bench::ProcessCpuTime cpu;
    std::thread server([&] {
        for (uint64_t served = 0;;) {
            const uint64_t asked = request.load(std::memory_order_acquire);
            if (asked == kStop) return;
            if (asked != served) reply.store(served = asked, std::memory_order_release);
        }
    });
    uint64_t round = 0;
    for (auto _ : state) {
        request.store(++round, std::memory_order_release);
        while (reply.load(std::memory_order_acquire) != round) {
        }
    }
    request.store(kStop, std::memory_order_release);
    server.join();
    cpu.Report(state, "cpu_us_per_send", static_cast<double>(state.iterations()), 1e6);
}
BENCHMARK(BM_SpinningHandOver)->UseRealTime();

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

// A thread that owns windows and pumps their messages.
class ServerThread {
public:
    explicit ServerThread(std::size_t windows = 1) : windows_(windows) {
        RegisterBenchClass();
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, ready] {
            for (HWND& window : windows_)
                window = CreateWindowExA(0, "TessakBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr,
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
        PostMessageA(windows_.front(), WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND Window(std::size_t i = 0) const { return windows_[i]; }
    std::size_t Windows() const { return windows_.size(); }

private:
    std::vector<HWND> windows_;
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

// Batches of posts to another thread's windows in turn, each closed by a message that signals.
// Each of the benchmark's threads posts to a server thread of its own, which owns its share of
// the windows (the argument, one each at least).
void BM_PostedMessagesToAnotherThread(benchmark::State& state) {
    const auto windows = std::max<int64_t>(1, state.range(1) / state.threads());
    ServerThread server(static_cast<std::size_t>(windows));
    HANDLE drained = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const auto batch = state.range(0);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < batch; ++i) {
            PostMessageA(server.Window(next), kPing, 0, 0);
            if (++next == server.Windows()) next = 0;
        }
        PostMessageA(server.Window(), kBatchEnd, 0, reinterpret_cast<LPARAM>(drained));
        WaitForSingleObject(drained, INFINITE);
    }
    state.SetItemsProcessed(state.iterations() * (batch + 1));
    CloseHandle(drained);
}

constexpr int kThreads[] = {1, 4, 16};
constexpr int kWindows[] = {1, 100, 10000};

void ThreadsAndWindows(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"batch", "windows"});
    for (int windows : kWindows)
        bench->Args({1000, windows});
    for (int threads : kThreads)
        bench->Threads(threads);
    bench->UseRealTime();
}
BENCHMARK(BM_PostedMessagesToAnotherThread)->Apply(ThreadsAndWindows);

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

std::string PostsName(int windows, int threads) {
    return "BM_PostedMessagesToAnotherThread/batch:1000/windows:" + std::to_string(windows) +
           "/real_time/threads:" + std::to_string(threads);
}

const bool kPeersDeclared = [] {
    tessak::bench::Declare("BM_CrossThreadSendMessage/real_time", "messages",
                           "BM_SpinningHandOver/real_time", 4.0);
    // The posts of all threads together, a second, against those of one thread alone.
    for (int windows : kWindows)
        for (int threads : {4, 16})
            tessak::bench::DeclareThroughput(PostsName(windows, threads), "messages",
                                             PostsName(windows, 1), "items_per_second", 1.0);
    return true;
}();

} // namespace

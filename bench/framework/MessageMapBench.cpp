// What the framework adds to a message: a window object's message map (found through the handle
// map, three maps deep) against the same message to a plain window procedure, on one thread and
// on many at once, each thread sending to windows of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchPeer.h"
#include "tessak/platform/afxwin.h"

namespace {

// Times three routes to the same trivial answer: a send to a window object, a send to a bare
// window procedure, and a direct call of the object's dispatch. Each passes 320 as lParam and gets
// it back, so nearly all the time is routing. The first two are paired on CPU time; the third
// stands alone and shows the share of the lookup itself.
constexpr UINT WM_SAMPLES = WM_APP + 1;

class CBaseListener : public CWnd {
protected:
    LRESULT OnOther(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseListener, CWnd)
ON_MESSAGE(WM_APP + 10, OnOther)
ON_MESSAGE(WM_APP + 11, OnOther)
END_MESSAGE_MAP()

class CListener : public CBaseListener {
protected:
    LRESULT OnSamples(WPARAM, LPARAM count) { return count; }
    DECLARE_MESSAGE_MAP()
};
// WM_SAMPLES is the second entry of this map, after WM_APP + 12; the base's map lists WM_APP + 10
// and WM_APP + 11.
BEGIN_MESSAGE_MAP(CListener, CBaseListener)
ON_MESSAGE(WM_APP + 12, OnOther)
ON_MESSAGE(WM_SAMPLES, OnSamples)
END_MESSAGE_MAP()

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answers as OnSamples does, so the two sends differ in their route and not in their work.
    if (message == WM_SAMPLES) return lParam;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The argument is the number of windows of the process, shared out among the benchmark's
// threads (one each at least); each thread sends to its own in turn.
std::size_t WindowsPerThread(const benchmark::State& state) {
    return static_cast<std::size_t>(std::max<int64_t>(1, state.range(0) / state.threads()));
}

template <class Send>
void SendInTurn(benchmark::State& state, std::size_t windows, Send send) {
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send(next));
        if (++next == windows) next = 0;
    }
}

void SendThroughTheMessageMap(benchmark::State& state) {
    std::vector<std::unique_ptr<CListener>> listeners(WindowsPerThread(state));
    for (auto& listener : listeners) {
        listener = std::make_unique<CListener>();
        listener->Create(nullptr, "listener", WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0);
    }
    SendInTurn(state, listeners.size(),
               [&](std::size_t i) { return listeners[i]->SendMessage(WM_SAMPLES, 0, 320); });
}

void SendToAPlainWindowProcedure(benchmark::State& state) {
    static const ATOM registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &PlainProcedure;
        windowClass.lpszClassName = "MessageMapBenchPlain";
        return RegisterClassA(&windowClass);
    }();
    (void)registered;
    std::vector<HWND> windows(WindowsPerThread(state));
    for (HWND& window : windows)
        window = CreateWindowExA(0, "MessageMapBenchPlain", "", WS_OVERLAPPED, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    SendInTurn(state, windows.size(),
               [&](std::size_t i) { return SendMessageA(windows[i], WM_SAMPLES, 0, 320); });
    for (HWND window : windows)
        DestroyWindow(window);
}

constexpr int kThreads[] = {1, 4, 16};
constexpr int kWindows[] = {1, 100, 10000};

void ThreadsAndWindows(benchmark::internal::Benchmark* bench) {
    bench->ArgName("windows");
    for (int windows : kWindows)
        bench->Arg(windows);
    for (int threads : kThreads)
        bench->Threads(threads);
}
BENCHMARK(SendThroughTheMessageMap)->Apply(ThreadsAndWindows);
BENCHMARK(SendToAPlainWindowProcedure)->Apply(ThreadsAndWindows);

// No window is created here: the map is searched on the object directly, and the handler's answer
// comes back through the result pointer.
void DispatchInTheMapAlone(benchmark::State& state) {
    CListener listener;
    LRESULT result = 0;
    for (auto _ : state) {
        listener.DispatchMessageMap(WM_SAMPLES, 0, 320, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(DispatchInTheMapAlone);

std::string Name(const char* bench, int windows, int threads) {
    return std::string(bench) + "/windows:" + std::to_string(windows) +
           "/threads:" + std::to_string(threads);
}

// CPU time per send: each thread's own, which neither the other threads' sends nor the other work
// of a shared machine lengthen unless the sends themselves contend.
const bool kPeersDeclared = [] {
    using tessak::bench::Clock;
    for (int windows : kWindows) {
        tessak::bench::Declare(Name("SendThroughTheMessageMap", windows, 1), "messages",
                               Name("SendToAPlainWindowProcedure", windows, 1), 1.5, Clock::Cpu);
        for (int threads : {4, 16}) {
            tessak::bench::Declare(Name("SendThroughTheMessageMap", windows, threads), "messages",
                                   Name("SendThroughTheMessageMap", windows, 1), 1.3, Clock::Cpu);
            tessak::bench::Compare(Name("SendToAPlainWindowProcedure", windows, threads),
                                   "messages", Name("SendToAPlainWindowProcedure", windows, 1),
                                   Clock::Cpu);
        }
    }
    return true;
}();

} // namespace

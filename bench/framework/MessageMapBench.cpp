// What the framework adds to a message: a window object's message map (found through the handle
// map, three maps deep) against the same message to a plain window procedure.
#include <benchmark/benchmark.h>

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

void SendThroughTheMessageMap(benchmark::State& state) {
    CListener listener;
    listener.Create(nullptr, "listener", WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(listener.SendMessage(WM_SAMPLES, 0, 320));
}
BENCHMARK(SendThroughTheMessageMap);

void SendToAPlainWindowProcedure(benchmark::State& state) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &PlainProcedure;
    windowClass.lpszClassName = "MessageMapBenchPlain";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "MessageMapBenchPlain", "", WS_OVERLAPPED, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageA(window, WM_SAMPLES, 0, 320));
    DestroyWindow(window);
}
BENCHMARK(SendToAPlainWindowProcedure);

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

const bool kPeersDeclared = [] {
    tessak::bench::Compare("SendThroughTheMessageMap", "messages", "SendToAPlainWindowProcedure",
                           tessak::bench::Clock::Cpu);
    return true;
}();

} // namespace

// Add and Plot on an open 256-row chart, beside their floor: one memmove of every row of a
// surface of the same size and the same number of pixel stores, with nothing else.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "tessak/ScrollingWindow.h"

namespace {

constexpr int kRows = 256;
constexpr int kColumns = 512;

// A chart whose client area is kColumns × kRows, open.
class OpenChart {
public:
    OpenChart() {
        RECT rect{0, 0, kColumns, kRows};
        AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(chart.m_hWnd, GWL_STYLE)),
                           FALSE, static_cast<DWORD>(GetWindowLongA(chart.m_hWnd, GWL_EXSTYLE)));
        chart.Set("bench", rect.bottom - rect.top, rect.right - rect.left);
        chart.Open();
    }
    ScrollingWindow chart;
};

void ScrollingWindowAdd(benchmark::State& state) {
    OpenChart open;
    std::vector<unsigned long> colours(64);
    for (size_t k = 0; k < colours.size(); ++k)
        colours[k] = RGB(k * 4, 255 - k * 4, 0);
    for (auto _ : state)
        open.chart.Add(colours.data(), static_cast<int>(colours.size()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScrollingWindowAdd);

void ScrollingWindowPlot(benchmark::State& state) {
    OpenChart open;
    float value = 0.0f;
    for (auto _ : state) {
        open.chart.Plot(value, RGB(0, 255, 0), RGB(0, 0, 0));
        value = value > 0.9f ? -0.9f : value + 0.01f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScrollingWindowPlot);

// The floor: the same surface scrolled by memmove, then `stores` pixel stores in the new
// column (256 for Add; 257 for Plot, the background and the value).
void MemmoveFloor(benchmark::State& state) {
    const auto stores = static_cast<int>(state.range(0));
    std::vector<COLORREF> surface(static_cast<size_t>(kRows) * kColumns);
    COLORREF colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y) {
            COLORREF* row = surface.data() + static_cast<size_t>(y) * kColumns;
            std::memmove(row, row + 1, (kColumns - 1) * sizeof(COLORREF));
        }
        for (int k = 0; k < stores; ++k)
            surface[static_cast<size_t>(k % kRows) * kColumns + kColumns - 2] = colour + k;
        ++colour;
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MemmoveFloor)->Arg(kRows)->Arg(kRows + 1);

} // namespace

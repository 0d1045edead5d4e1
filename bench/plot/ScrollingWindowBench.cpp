// Add and Plot on an open chart of 256 rows at the widths a chart is made in, each beside its
// floor at the same width: one memmove of every row of a surface of the same size and the same
// number of pixel stores into the new column, with nothing else.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchPeer.h"
#include "tessak/ScrollingWindow.h"

namespace {

constexpr int kRows = 256;
constexpr int kWidths[] = {64, 128, 512, 1800};
constexpr double kAim = 2.0;

// A chart whose client area is `columns` × kRows, open.
class OpenChart {
public:
    explicit OpenChart(int columns) {
        RECT rect{0, 0, columns, kRows};
        AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(chart.m_hWnd, GWL_STYLE)),
                           FALSE, static_cast<DWORD>(GetWindowLongA(chart.m_hWnd, GWL_EXSTYLE)));
        chart.Set("bench", rect.bottom - rect.top, rect.right - rect.left);
        chart.Open();
    }
    ScrollingWindow chart;
};

// Fails the run instead of timing a chart of another size than asked.
bool HasSize(benchmark::State& state, OpenChart& open, int columns) {
    RECT client{};
    GetClientRect(open.chart.m_hWnd, &client);
    if (client.right == columns && client.bottom == kRows) return true;
    state.SkipWithError("the chart did not get the client size asked for");
    return false;
}

void BM_ChartAdd(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    OpenChart open(columns);
    if (!HasSize(state, open, columns)) return;
    std::vector<unsigned long> colours(64);
    for (size_t k = 0; k < colours.size(); ++k)
        colours[k] = RGB(k * 4, 255 - k * 4, 0);
    for (auto _ : state)
        open.chart.Add(colours.data(), static_cast<int>(colours.size()));
    state.SetItemsProcessed(state.iterations());
}

void BM_ChartPlot(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    OpenChart open(columns);
    if (!HasSize(state, open, columns)) return;
    float value = 0.0f;
    for (auto _ : state) {
        open.chart.Plot(value, RGB(0, 255, 0), RGB(0, 0, 0));
        value = value > 0.9f ? -0.9f : value + 0.01f;
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: a surface of the same size scrolled by memmove, then `stores` pixel stores in the
// new column (256 for Add; 257 for Plot, the background and the value).
void BM_ChartFloor(benchmark::State& state) {
    const auto columns = static_cast<std::size_t>(state.range(0));
    const auto stores = static_cast<int>(state.range(1));
    std::vector<COLORREF> surface(kRows * columns);
    COLORREF colour = 0;
    for (auto _ : state) {
        for (std::size_t y = 0; y < kRows; ++y) {
            COLORREF* row = surface.data() + y * columns;
            std::memmove(row, row + 1, (columns - 1) * sizeof(COLORREF));
        }
        for (int k = 0; k < stores; ++k)
            surface[static_cast<std::size_t>(k % kRows) * columns + columns - 2] = colour + k;
        ++colour;
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
    for (int width : kWidths) {
        const std::string w = std::to_string(width);
        benchmark::RegisterBenchmark("BM_ChartAdd", BM_ChartAdd)->Arg(width);
        benchmark::RegisterBenchmark("BM_ChartPlot", BM_ChartPlot)->Arg(width);
        benchmark::RegisterBenchmark("BM_ChartFloor", BM_ChartFloor)
            ->Args({width, kRows})
            ->Args({width, kRows + 1});
        tessak::bench::Declare("BM_ChartAdd/" + w, "chart", "BM_ChartFloor/" + w + "/256", kAim,
                               tessak::bench::Clock::Cpu);
        tessak::bench::Declare("BM_ChartPlot/" + w, "chart", "BM_ChartFloor/" + w + "/257", kAim,
                               tessak::bench::Clock::Cpu);
    }
    return true;
}();

} // namespace

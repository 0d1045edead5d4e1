// A live chart of the microphone's level in decibels, one column per 20 ms block, with a
// title, a decibel scale and a time scale; after SECONDS (default 5) it writes the chart with
// its scales to chart.png.
//   live_chart [--test-tone] [SECONDS]
// --test-tone charts a virtual microphone's steady tone, in real time, instead.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tessak/ScaledChart.h"
#include "tessak/SoundStream.h"
#include "tessak/SoundStreamStatus.h"
#include "tessak/platform/virtual_audio.h"

constexpr int kRate = 8000;
constexpr int kBlock = 160;

// Each block becomes one column: its RMS level in dB of full scale.
class LevelChart : public CWnd {
public:
    tessak::ScaledChart chart;
    int blocks = 0;

protected:
    LRESULT OnBlock(WPARAM block, LPARAM count) {
        const auto* x = reinterpret_cast<const float*>(block);
        double power = 1e-12;
        for (LPARAM i = 0; i < count; ++i)
            power += double(x[i]) * x[i] / double(count);
        chart.Plot(10 * std::log10(power), RGB(90, 230, 130), RGB(14, 16, 26));
        ++blocks;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LevelChart, CWnd)
ON_MESSAGE(WM_APP + 2, OnBlock)
END_MESSAGE_MAP()

int main(int argc, char** argv) {
    const bool tone = argc > 1 && std::strcmp(argv[1], "--test-tone") == 0;
    const int seconds = argc > 1 + tone ? std::atoi(argv[1 + tone]) : 5;
    CWinApp app("live_chart");
    if (tone) {
        namespace tp = tessak::platform;
        tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
        tp::InstallVirtualWaveIn({"test tone", {}, tp::Tone{440, 0.5}, tp::WavePacing::RealTime});
    }
    LevelChart level;
    level.Create(nullptr, "level", WS_OVERLAPPED, RECT{}, nullptr, 0);
    tessak::ChartScales scales;
    scales.title = "microphone level";
    scales.range = tessak::ValueRange(-60, 0);
    scales.ticks = tessak::EvenTicks(-60, 0, 20, "%.0f dB");
    scales.secondsPerColumn = double(kBlock) / kRate;
    if (!level.chart.Open("live_chart", 64, 300, scales)) return 1;
    SoundStream sound;
    sound.StreamTo(level.m_hWnd, WM_APP + 1, WM_APP + 2, kBlock);
    sound.Start();
    while (level.blocks < seconds * kRate / kBlock) {
        const tessak::DeviceStatus status = tessak::StatusOf(sound);
        if (!status.running) {
            std::fprintf(stderr, "live_chart: %s\n", status.failure.c_str());
            return 1;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    sound.Stop();
    std::string error;
    if (!level.chart.WritePng("chart.png", error)) {
        std::fprintf(stderr, "live_chart: %s\n", error.c_str());
        return 1;
    }
    const SIZE size = level.chart.FigureSize();
    std::printf("charted %d blocks (%.1f s); wrote chart.png (%ld x %ld)\n", level.blocks,
                level.blocks * double(kBlock) / kRate, long(size.cx), long(size.cy));
}

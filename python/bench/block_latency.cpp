// The C++ peer of block_latency.py: how long a 160-sample block takes from the device (a held
// virtual device releasing one buffer) to a C++ listener window, with the plain message loop a
// C++ client runs. Prints the median, 90th and 99th percentiles in microseconds.
//   python-block-latency [BLOCKS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tessak/SoundStream.h"
#include "tessak/platform/virtual_audio.h"

namespace tp = tessak::platform;
using Clock = std::chrono::steady_clock;

namespace {

Clock::time_point arrived;
bool got = false;

LRESULT CALLBACK Listener(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP + 2) return DefWindowProcA(window, message, wParam, lParam);
    arrived = Clock::now();
    got = true;
    return 0;
}

HWND ListenerWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Listener;
    windowClass.lpszClassName = "latency listener";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "latency listener", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 2000;
    tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
    auto device = tp::InstallVirtualWaveIn({"held", {}, tp::Silence{}, tp::WavePacing::Held});
    const HWND window = ListenerWindow();
    SoundStream sound;
    sound.StreamTo(window, WM_APP + 1, WM_APP + 2, 160);
    sound.Start();
    std::vector<double> micros;
    for (int i = 0; i < blocks; ++i) {
        got = false;
        const auto released = Clock::now();
        device->Release(1);
        MSG msg;
        while (!got && GetMessageA(&msg, nullptr, 0, 0))
            DispatchMessageA(&msg);
        micros.push_back(std::chrono::duration<double, std::micro>(arrived - released).count());
    }
    sound.Stop();
    std::printf("C++ listener: median %.1f us, p90 %.1f us, p99 %.1f us over %d blocks\n",
                Percentile(micros, 0.5), Percentile(micros, 0.9), Percentile(micros, 0.99), blocks);
}

// The audio soak: records, stops and starts again, plays and replays, for as long as asked, checks
// every captured block, and reports the process's memory at the start, each minute and at the end.
//   sound_stream_soak [SECONDS]      (default 600)
// Exits 1 when a block was wrong or missing, or a recording stalled.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tessak/SoundStream.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/virtual_audio.h"
#include "tessak/platform/winuser.h"

using namespace tessak::platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr UINT kText = WM_USER + 1;
constexpr UINT kData = WM_USER + 2;
constexpr int kRate = 48000;
constexpr int kBlock = 480; // 10 ms
constexpr int kRampLength = 30000;
constexpr int kMostBlocksPerCycle = 100;

// Checks that the blocks of each recording are the ramp's blocks 0, 1, 2, … whole and in order.
struct Check {
    bool replaying = false;
    long next = 0;
    long blocks = 0;
    long faults = 0;
    long replayed = 0;

    void Block(const float* samples, LPARAM count) {
        if (replaying) {
            ++replayed;
            return;
        }
        ++blocks;
        if (count != kBlock) ++faults;
        for (LPARAM i = 0; i < count; ++i)
            if (samples[i] * 32768.0f != static_cast<float>((next * kBlock + i) % kRampLength)) {
                ++faults;
                break;
            }
        ++next;
    }
} check;

LRESULT CALLBACK ListenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kData) check.Block(reinterpret_cast<const float*>(wParam), lParam);
    if (message == kText || message == kData) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeListener() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ListenerProcedure;
    windowClass.lpszClassName = "TessakSoakListener";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "TessakSoakListener", "soak", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                           nullptr, nullptr, nullptr);
}

// Enough for the longest recording; each recording reads it from the start.
std::vector<std::int16_t> Ramp() {
    std::vector<std::int16_t> samples(2 * kMostBlocksPerCycle * kBlock);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i % kRampLength);
    return samples;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Handles messages until `done` holds; false after five seconds.
template <class Done>
bool PumpUntil(Done done) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    MSG msg;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

std::string ReplayFile() {
    std::string path = "/tmp/tessak-soak-XXXXXX";
    const int fd = mkstemp(path.data());
    std::vector<float> samples(kRate / 10, 0.25f);
    if (fd < 0 || write(fd, samples.data(), samples.size() * 4) < 0) std::abort();
    close(fd);
    return path;
}

void Report(const char* when, double seconds, long cycles) {
    std::printf("%-6s %7.0f s  %8ld cycles  %10ld blocks checked  %6ld faults  VmRSS %ld KiB\n",
                when, seconds, cycles, check.blocks, check.faults, ResidentKiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    ScopedRecordingPresenter boxes;
    SetWaveDeviceOrder(WaveDeviceOrder::VirtualOnly);
    // Small records, so that they are full within the first minute and memory can settle.
    VirtualWaveConfig mic{"Soak mic", {}, GivenSamples{Ramp()}, WavePacing::RealTime};
    VirtualWaveConfig speaker{"Soak speaker", {}, Silence{}, WavePacing::RealTime};
    mic.keptRequests = speaker.keptRequests = 1024;
    speaker.keptSamples = kRate;
    InstallVirtualWaveIn(mic);
    InstallVirtualWaveOut(speaker);
    const std::string replay = ReplayFile();
    const HWND listener = MakeListener();
    SoundStream stream;
    stream.StreamTo(listener, kText, kData, kBlock);
    std::vector<float> tone(kBlock, 0.1f);
    std::mt19937 random(1);
    const auto start = Clock::now();
    auto nextReport = start + std::chrono::minutes(1);
    long cycles = 0;
    bool stalled = false;
    for (; Clock::now() - start < std::chrono::duration<double>(seconds) && !stalled; ++cycles) {
        check.next = 0;
        const long wanted = 1 + static_cast<long>(random() % kMostBlocksPerCycle);
        stream.Start();
        stalled = !PumpUntil([&] { return check.next >= wanted; });
        stream.Play(tone.data(), kBlock, kRate);
        stream.Stop();
        Drain(); // the buffers the reset returned are ignored
        if (cycles % 10 == 0) {
            check.replaying = true;
            stream.PlayFile(replay.c_str());
            check.replaying = false;
        }
        if (cycles == 0) Report("start", 0, 1);
        if (Clock::now() >= nextReport) {
            Report("", std::chrono::duration<double>(Clock::now() - start).count(), cycles + 1);
            nextReport += std::chrono::minutes(1);
        }
    }
    stream.CloseOutDevice();
    Report("end", std::chrono::duration<double>(Clock::now() - start).count(), cycles);
    std::printf("replayed blocks %ld, message boxes %zu%s\n", check.replayed, boxes->Shown().size(),
                stalled ? ", a recording stalled" : "");
    unlink(replay.c_str());
    return check.faults == 0 && !stalled && boxes->Shown().empty() ? 0 : 1;
}

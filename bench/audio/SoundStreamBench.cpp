// The per-block path of SoundStream (OnInblock: conversion, fan-out to one listener, queueing the
// buffer again), the same with the device's round trip around it, and PlayFile, each beside its
// bare peer.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tessak/SoundStream.h"
#include "tessak/platform/virtual_audio.h"
#include "tessak/platform/winuser.h"

using namespace tessak::platform;

namespace {

constexpr UINT kText = WM_USER + 1;
constexpr UINT kData = WM_USER + 2;

// A listener that only looks at the first sample, as a light client would.
LRESULT CALLBACK ListenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kData) {
        benchmark::DoNotOptimize(*reinterpret_cast<const float*>(wParam));
        benchmark::DoNotOptimize(lParam);
        return 0;
    }
    return message == kText ? 0 : DefWindowProcA(window, message, wParam, lParam);
}

HWND ListenerWindow() {
    static HWND window = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ListenerProcedure;
        windowClass.lpszClassName = "TessakBenchListener";
        RegisterClassA(&windowClass);
        return CreateWindowExA(0, "TessakBenchListener", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    }();
    return window;
}

// One SoundStream for the whole run: only the first StreamTo of a process makes a stream window.
SoundStream& Stream() {
    static SoundStream* stream = [] {
        SetWaveDeviceOrder(WaveDeviceOrder::VirtualOnly);
        auto* s = new SoundStream;
        s->StreamTo(ListenerWindow(), kText, kData, 160);
        return s;
    }();
    return *stream;
}

SoundStream& Listening(std::int64_t samplesPerBlock) {
    SoundStream& stream = Stream();
    stream.Clear();
    stream.StreamTo(ListenerWindow(), kText, kData, static_cast<int>(samplesPerBlock));
    return stream;
}

void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Blocks timed together: the held device keeps the tenth buffer, so its thread waits for a
// release (not for the queue) while the other nine go through OnInblock.
constexpr int kBatch = 9;

// Lets the held device return kBatch buffers and takes their notifications off the queue
// without handling them, then waits until the device holds the next buffer, so the timed part
// runs beside a device thread that waits. It polls instead of blocking: a thread that slept
// would start each batch on cold caches, or on another core, and time that instead.
void TakeReturnedBlocks(SoundStream& stream, VirtualWaveDevice& device, std::vector<MSG>& blocks) {
    device.Release(kBatch);
    blocks.resize(kBatch);
    for (MSG& msg : blocks)
        while (!PeekMessageA(&msg, stream.GetSafeHwnd(), MM_WIM_DATA, MM_WIM_DATA, PM_REMOVE)) {
        }
    while (!device.WaitUntilHeld(0)) {
    }
}

// Both per-block benchmarks time a batch of kBatch blocks per iteration, by the same clock.
template <class Batch>
void TimeIteration(benchmark::State& state, Batch batch) {
    const auto begin = std::chrono::steady_clock::now();
    batch();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    state.SetIterationTime(took.count());
}

void ReportPerBlock(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBatch * state.range(0));
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// OnInblock alone, on blocks the device has returned: each is converted, sent to the listener (a
// window of this thread, so its procedure is called directly) and prepared and queued again.
void BM_PerBlockPath(benchmark::State& state) {
    auto device = InstallVirtualWaveIn({"Held mic", {}, Silence{}, WavePacing::Held});
    SoundStream& stream = Listening(state.range(0));
    stream.Start();
    std::vector<MSG> blocks;
    for (auto _ : state) {
        TakeReturnedBlocks(stream, *device, blocks);
        TimeIteration(state, [&] {
            for (const MSG& msg : blocks)
                stream.OnInblock(msg.wParam, msg.lParam);
        });
    }
    stream.Stop();
    DrainMessages();
    UninstallVirtualWaveDevice(device);
    ReportPerBlock(state);
}
BENCHMARK(BM_PerBlockPath)->Arg(160)->Arg(10000)->UseManualTime();

// The peer: converting as many blocks, from as many buffers, from 16-bit samples to floats.
void BM_BareInt16ToFloat(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<std::int16_t>> buffers(SoundStream::kTableSize,
                                                   std::vector<std::int16_t>(n, 1234));
    std::vector<float> floats(n);
    std::size_t next = 0;
    for (auto _ : state) {
        TimeIteration(state, [&] {
            for (int b = 0; b < kBatch; ++b, next = (next + 1) % buffers.size()) {
                const std::int16_t* samples = buffers[next].data();
                for (std::size_t i = 0; i < n; ++i)
                    floats[i] = static_cast<float>(samples[i]) * (1.0f / 32768.0f);
                benchmark::DoNotOptimize(floats.data());
                benchmark::ClobberMemory();
            }
        });
    }
    ReportPerBlock(state);
}
BENCHMARK(BM_BareInt16ToFloat)->Arg(160)->Arg(10000)->UseManualTime();

// The per-block path with the device's round trip around it: the device thread fills a buffer
// and posts MM_WIM_DATA, the message loop takes it and the stream window's map hands it to
// OnInblock.
void BM_PerBlockWithDeviceRoundTrip(benchmark::State& state) {
    auto device = InstallVirtualWaveIn({"Bench mic", {}, Silence{}});
    SoundStream& stream = Listening(state.range(0));
    stream.Start();
    MSG msg;
    for (auto _ : state) {
        // Each data message is one block: OnInblock converts it, sends it, queues it again.
        do {
            GetMessageA(&msg, nullptr, 0, 0);
            DispatchMessageA(&msg);
        } while (msg.message != MM_WIM_DATA);
    }
    stream.Stop();
    DrainMessages();
    UninstallVirtualWaveDevice(device);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PerBlockWithDeviceRoundTrip)->Arg(160)->Arg(10000);

constexpr std::size_t kFileBytes = 256u << 20;
constexpr int kSamplesPerBlock = 10000; // PlayFile reads 20000 bytes a block

const std::string& BigFile() {
    static const std::string path = [] {
        std::string name = "/tmp/tessak-bench-playfile-XXXXXX";
        const int fd = mkstemp(name.data());
        std::vector<char> chunk(1 << 20, 7);
        for (std::size_t done = 0; done < kFileBytes; done += chunk.size())
            if (write(fd, chunk.data(), chunk.size()) < 0) std::abort();
        close(fd);
        std::atexit([] { unlink(BigFile().c_str()); });
        return name;
    }();
    return path;
}

void BM_PlayFile(benchmark::State& state) {
    SoundStream& stream = Listening(kSamplesPerBlock);
    const std::string& path = BigFile();
    for (auto _ : state)
        stream.PlayFile(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_PlayFile)->Unit(benchmark::kMillisecond);

// The peer: reading the same file in the same block size with read().
void BM_PlainReadLoop(benchmark::State& state) {
    const std::string& path = BigFile();
    std::vector<char> block(2 * kSamplesPerBlock);
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        while (read(fd, block.data(), block.size()) > 0)
            benchmark::DoNotOptimize(block.data());
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMillisecond);

} // namespace

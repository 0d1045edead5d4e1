// The per-block path of SoundStream (OnInblock: conversion and fan-out to one listener, reached
// through the stream window's message loop) and PlayFile, each beside its bare peer.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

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
        InstallVirtualWaveIn({"Bench mic", {}, Silence{}});
        auto* s = new SoundStream;
        s->StreamTo(ListenerWindow(), kText, kData, 160);
        return s;
    }();
    return *stream;
}

void BM_PerBlockThroughOnInblock(benchmark::State& state) {
    SoundStream& stream = Stream();
    stream.Clear();
    stream.StreamTo(ListenerWindow(), kText, kData, static_cast<int>(state.range(0)));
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
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PerBlockThroughOnInblock)->Arg(160)->Arg(10000);

// The peer: converting a block from 16-bit samples to floats, and nothing else.
void BM_BareInt16ToFloat(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::int16_t> samples(n, 1234);
    std::vector<float> floats(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            floats[i] = static_cast<float>(samples[i]) * (1.0f / 32768.0f);
        benchmark::DoNotOptimize(floats.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareInt16ToFloat)->Arg(160)->Arg(10000);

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
    SoundStream& stream = Stream();
    stream.Clear();
    stream.StreamTo(ListenerWindow(), kText, kData, kSamplesPerBlock);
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

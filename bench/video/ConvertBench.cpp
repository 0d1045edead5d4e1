// ConvertToIntelImg at 640 x 480 beside memcpy of the frame's bytes: the conversion aims at no
// more than twice the copy's time. Each kernel set the processor runs is timed over the same
// frame as well, so the sets compare in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchPeer.h"
#include "FrameConversion.h"
#include "FrameRecord.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr std::size_t kRgbBytes = kWidth * kHeight * 3;
constexpr std::size_t kI420Bytes = kWidth * kHeight * 3 / 2;

std::vector<BYTE> Noise(std::size_t n) {
    std::vector<BYTE> bytes(n);
    unsigned x = 12345;
    for (BYTE& b : bytes)
        b = static_cast<BYTE>((x = x * 1103515245u + 12345u) >> 16);
    return bytes;
}

void Convert(benchmark::State& state, DWORD format, std::size_t frameBytes) {
    FrameRecord frame;
    frame.Load(format, kWidth, kHeight, Noise(frameBytes), format == BI_RGB ? 24 : 12);
    IntelImg image(kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame.ConvertToIntelImg(&image));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frameBytes));
}

using FrameLoop = void (*)(const tessak::video::RowKernels&, const std::uint8_t*, int, int,
                           IntelImg&);

// One frame buffer as large as VideoStream's and one image for every kernel set, so that the sets
// meet the same alignments.
struct SharedFrame {
    std::vector<BYTE> frame = Noise(VideoStream::kFrameBufferBytes);
    IntelImg image{kWidth, kHeight};
};

SharedFrame& Shared() {
    static SharedFrame shared;
    return shared;
}

// The frame loop alone.
void ConvertWith(benchmark::State& state, const tessak::video::RowKernels& kernels, FrameLoop loop,
                 std::size_t frameBytes) {
    SharedFrame& shared = Shared();
    for (auto _ : state) {
        loop(kernels, shared.frame.data(), kWidth, kHeight, shared.image);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frameBytes));
}

void Copy(benchmark::State& state, std::size_t bytes) {
    const std::vector<BYTE> source = Noise(bytes);
    std::vector<BYTE> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ConvertRgb640x480(benchmark::State& state) {
    Convert(state, BI_RGB, kRgbBytes);
}
void BM_MemcpyRgbFrame(benchmark::State& state) {
    Copy(state, kRgbBytes);
}
void BM_ConvertI420_640x480(benchmark::State& state) {
    Convert(state, VideoStream::kFormatI420, kI420Bytes);
}
void BM_MemcpyI420Frame(benchmark::State& state) {
    Copy(state, kI420Bytes);
}
// An I420 conversion writes a whole RGB image: the copy of that many bytes is its other bound.
void BM_MemcpyI420Image(benchmark::State& state) {
    Copy(state, kRgbBytes);
}

BENCHMARK(BM_ConvertRgb640x480);
BENCHMARK(BM_MemcpyRgbFrame);
BENCHMARK(BM_ConvertI420_640x480);
BENCHMARK(BM_MemcpyI420Frame);
BENCHMARK(BM_MemcpyI420Image);

const bool kKernelSetsRegistered = [] {
    for (const tessak::video::RowKernels& kernels : tessak::video::UsableKernels()) {
        const std::string name = kernels.name;
        benchmark::RegisterBenchmark(("BM_RgbKernels640x480/" + name).c_str(), ConvertWith, kernels,
                                     tessak::video::BgrFrameToImage, kRgbBytes);
        benchmark::RegisterBenchmark(("BM_I420Kernels640x480/" + name).c_str(), ConvertWith,
                                     kernels, tessak::video::I420FrameToImage, kI420Bytes);
    }
    return true;
}();

// The conversion's aim: at most twice the copy of the frame's bytes (for I420, of the image's).
const bool kPeersDeclared = [] {
    using tessak::bench::Clock;
    tessak::bench::Declare("BM_ConvertRgb640x480", "conversion", "BM_MemcpyRgbFrame", 2.0,
                           Clock::Cpu);
    tessak::bench::Declare("BM_ConvertI420_640x480", "conversion", "BM_MemcpyI420Image", 2.0,
                           Clock::Cpu);
    return true;
}();

} // namespace

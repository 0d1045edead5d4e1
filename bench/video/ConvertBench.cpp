// ConvertToIntelImg at 640 x 480 beside memcpy of the frame's bytes: the conversion aims at no
// more than twice the copy's time, on a frame in cache and on a frame another thread has just
// written, as the capture thread writes each frame before the frame handler converts it. Each
// kernel set the processor runs is timed over the same frame as well, so the sets compare in one
// run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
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

// A thread that writes the frame's bytes whenever asked, as the capture thread fills the frame
// buffer. Both sides spin on one counter, so neither sleeps between frames.
class FrameWriter {
public:
    FrameWriter(BYTE* target, std::vector<BYTE> bytes)
        : target_(target), bytes_(std::move(bytes)), thread_([this] { Run(); }) {}
    ~FrameWriter() {
        asked_.store(-1, std::memory_order_release);
        thread_.join();
    }
    // Returns once the writer has written a fresh frame.
    void WriteFrame() {
        const long frame = asked_.load(std::memory_order_relaxed) + 1;
        asked_.store(frame, std::memory_order_release);
        while (written_.load(std::memory_order_acquire) != frame) {
        }
    }

private:
    void Run() {
        for (long done = 0;;) {
            long frame;
            while ((frame = asked_.load(std::memory_order_acquire)) == done) {
            }
            if (frame < 0) return;
            std::memcpy(target_, bytes_.data(), bytes_.size());
            written_.store(done = frame, std::memory_order_release);
        }
    }

    BYTE* target_;
    std::vector<BYTE> bytes_;
    std::atomic<long> asked_{0}, written_{0};
    std::thread thread_;
};

// Times `work` alone, each time on bytes the writer has just written.
template <class Work>
void TimeOnFreshBytes(benchmark::State& state, FrameWriter& writer, std::size_t bytes, Work work) {
    for (auto _ : state) {
        writer.WriteFrame();
        const auto begin = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void ConvertCold(benchmark::State& state, DWORD format, std::size_t frameBytes) {
    FrameRecord frame;
    const std::vector<BYTE> noise = Noise(frameBytes);
    frame.Load(format, kWidth, kHeight, noise, format == BI_RGB ? 24 : 12);
    FrameWriter writer(frame.Buffer(), noise);
    IntelImg image(kWidth, kHeight);
    TimeOnFreshBytes(state, writer, frameBytes,
                     [&] { benchmark::DoNotOptimize(frame.ConvertToIntelImg(&image)); });
}

// The cold frame's peer: a copy of as many bytes just written by another thread.
void CopyCold(benchmark::State& state, std::size_t bytes) {
    std::vector<BYTE> source(bytes), target(bytes);
    FrameWriter writer(source.data(), Noise(bytes));
    TimeOnFreshBytes(state, writer, bytes, [&] {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data()); // or the copy, never read, may go
    });
}

void BM_ConvertColdRgb640x480(benchmark::State& state) {
    ConvertCold(state, BI_RGB, kRgbBytes);
}
void BM_MemcpyColdRgbFrame(benchmark::State& state) {
    CopyCold(state, kRgbBytes);
}
void BM_ConvertColdI420_640x480(benchmark::State& state) {
    ConvertCold(state, VideoStream::kFormatI420, kI420Bytes);
}
void BM_MemcpyColdI420Frame(benchmark::State& state) {
    CopyCold(state, kI420Bytes);
}
// An I420 conversion reads the cold frame once and writes a whole RGB image: the peer copies the
// frame into both halves of an image's bytes.
void BM_MemcpyColdI420FrameTwice(benchmark::State& state) {
    std::vector<BYTE> source(kI420Bytes), target(kRgbBytes);
    FrameWriter writer(source.data(), Noise(kI420Bytes));
    TimeOnFreshBytes(state, writer, kI420Bytes, [&] {
        std::memcpy(target.data(), source.data(), kI420Bytes);
        std::memcpy(target.data() + kI420Bytes, source.data(), kI420Bytes);
        benchmark::DoNotOptimize(target.data());
    });
}

BENCHMARK(BM_ConvertRgb640x480);
BENCHMARK(BM_MemcpyRgbFrame);
BENCHMARK(BM_ConvertColdRgb640x480)->UseManualTime();
BENCHMARK(BM_MemcpyColdRgbFrame)->UseManualTime();
BENCHMARK(BM_ConvertColdI420_640x480)->UseManualTime();
BENCHMARK(BM_MemcpyColdI420Frame)->UseManualTime();
BENCHMARK(BM_MemcpyColdI420FrameTwice)->UseManualTime();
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

// The conversion's aim: at most twice the copy of the frame's bytes (for I420 in cache, of the
// image's).
const bool kPeersDeclared = [] {
    using tessak::bench::Clock;
    tessak::bench::Declare("BM_ConvertRgb640x480", "conversion", "BM_MemcpyRgbFrame", 2.0,
                           Clock::Cpu);
    tessak::bench::Declare("BM_ConvertI420_640x480", "conversion", "BM_MemcpyI420Image", 2.0,
                           Clock::Cpu);
    // A cold frame: copies that read as many bytes just as cold, and write as many.
    tessak::bench::Declare("BM_ConvertColdRgb640x480/manual_time", "conversion",
                           "BM_MemcpyColdRgbFrame/manual_time", 2.0);
    tessak::bench::Declare("BM_ConvertColdI420_640x480/manual_time", "conversion",
                           "BM_MemcpyColdI420FrameTwice/manual_time", 2.0);
    tessak::bench::Compare("BM_ConvertColdI420_640x480/manual_time", "conversion",
                           "BM_MemcpyColdI420Frame/manual_time");
    return true;
}();

} // namespace

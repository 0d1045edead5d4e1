// The per-block path of SoundStream (a block's MM_WIM_DATA dispatched to the stream window, whose
// OnInblock converts, fans out to one to ten listeners and queues the buffer again), the same with
// the device's round trip around it, and PlayFile, each beside its bare peer. The per-block path's
// peer is the cold-buffer loop: a plain int16→float conversion of blocks another thread has just
// written, as the device thread writes them.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchPeer.h"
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

constexpr int kMostListeners = 10;

// Listener windows of this thread, 0 … kMostListeners − 1.
HWND ListenerWindow(int index) {
    static const std::vector<HWND> windows = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ListenerProcedure;
        windowClass.lpszClassName = "TessakBenchListener";
        RegisterClassA(&windowClass);
        std::vector<HWND> made;
        for (int i = 0; i < kMostListeners; ++i)
            made.push_back(CreateWindowExA(0, "TessakBenchListener", "", WS_OVERLAPPED, 0, 0, 10,
                                           10, nullptr, nullptr, nullptr, nullptr));
        return made;
    }();
    return windows[static_cast<std::size_t>(index)];
}

// One SoundStream for the whole run: only the first StreamTo of a process makes a stream window.
SoundStream& Stream() {
    static SoundStream* stream = [] {
        SetWaveDeviceOrder(WaveDeviceOrder::VirtualOnly);
        auto* s = new SoundStream;
        s->StreamTo(ListenerWindow(0), kText, kData, 160);
        return s;
    }();
    return *stream;
}

SoundStream& Listening(std::int64_t samplesPerBlock, std::int64_t listeners = 1) {
    SoundStream& stream = Stream();
    stream.Clear();
    for (int i = 0; i < listeners; ++i)
        stream.StreamTo(ListenerWindow(i), kText, kData, static_cast<int>(samplesPerBlock));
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

// The blocks the device has returned, as a client's message loop meets them: each MM_WIM_DATA is
// dispatched to the stream window, whose OnInblock converts the block, sends it to the listeners
// (windows of this thread, so their procedures are called directly) and prepares and queues the
// buffer again. Arguments: samples per block, listeners.
void BM_PerBlockPath(benchmark::State& state) {
    auto device = InstallVirtualWaveIn({"Held mic", {}, Silence{}, WavePacing::Held});
    SoundStream& stream = Listening(state.range(0), state.range(1));
    stream.Start();
    std::vector<MSG> blocks;
    for (auto _ : state) {
        TakeReturnedBlocks(stream, *device, blocks);
        TimeIteration(state, [&] {
            for (const MSG& msg : blocks)
                DispatchMessageA(&msg);
        });
    }
    stream.Stop();
    DrainMessages();
    UninstallVirtualWaveDevice(device);
    ReportPerBlock(state);
}
constexpr std::int64_t kBlockSizes[] = {32, 160, 1024, 10000};

BENCHMARK(BM_PerBlockPath)
    ->ArgsProduct({{std::begin(kBlockSizes), std::end(kBlockSizes)},
                   benchmark::CreateDenseRange(1, kMostListeners, 1)})
    ->ArgNames({"samples", "listeners"})
    ->UseManualTime();

// The plain conversion the per-block path is measured against.
void ConvertBlock(const std::int16_t* samples, float* floats, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        floats[i] = static_cast<float>(samples[i]) * (1.0f / 32768.0f);
    benchmark::DoNotOptimize(floats);
    benchmark::ClobberMemory();
}

// The hot-buffer peer: converting as many blocks, from as many buffers, that stay in this
// core's cache.
void BM_BareInt16ToFloat(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<std::int16_t>> buffers(SoundStream::kTableSize,
                                                   std::vector<std::int16_t>(n, 1234));
    std::vector<float> floats(n);
    std::size_t next = 0;
    for (auto _ : state) {
        TimeIteration(state, [&] {
            for (int b = 0; b < kBatch; ++b, next = (next + 1) % buffers.size())
                ConvertBlock(buffers[next].data(), floats.data(), n);
        });
    }
    ReportPerBlock(state);
}
BENCHMARK(BM_BareInt16ToFloat)->Arg(160)->Arg(10000)->UseManualTime();

// A thread that writes a batch of blocks whenever asked, as a device thread fills the buffers it
// returns. Both sides spin on one counter, so neither sleeps between batches.
class BlockWriter {
public:
    explicit BlockWriter(std::vector<std::vector<std::int16_t>>& buffers)
        : buffers_(buffers), thread_([this] { Run(); }) {}
    ~BlockWriter() {
        asked_.store(-1, std::memory_order_release);
        thread_.join();
    }
    // Returns once the writer has written the buffers a fresh batch is read from.
    void WriteBatch() {
        const long batch = asked_.load(std::memory_order_relaxed) + 1;
        asked_.store(batch, std::memory_order_release);
        while (written_.load(std::memory_order_acquire) != batch) {
        }
    }

private:
    void Run() {
        for (long done = 0;;) {
            long batch;
            while ((batch = asked_.load(std::memory_order_acquire)) == done) {
            }
            if (batch < 0) return;
            for (auto& buffer : buffers_)
                std::memset(buffer.data(), static_cast<int>(batch & 0x7F), buffer.size() * 2);
            written_.store(done = batch, std::memory_order_release);
        }
    }

    std::vector<std::vector<std::int16_t>>& buffers_;
    std::atomic<long> asked_{0}, written_{0};
    std::thread thread_;
};

// The cold-buffer peer: converting kBatch blocks that another thread has just written.
void BM_ColdInt16ToFloat(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<std::int16_t>> buffers(kBatch, std::vector<std::int16_t>(n));
    std::vector<float> floats(n);
    BlockWriter writer(buffers);
    for (auto _ : state) {
        writer.WriteBatch();
        TimeIteration(state, [&] {
            for (const auto& buffer : buffers)
                ConvertBlock(buffer.data(), floats.data(), n);
        });
    }
    ReportPerBlock(state);
}
BENCHMARK(BM_ColdInt16ToFloat)->Arg(32)->Arg(160)->Arg(1024)->Arg(10000)->UseManualTime();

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

// A scratch file that is removed when the program ends: it owns its path, so the removal cannot
// outlive the name.
class ScratchFile {
public:
    explicit ScratchFile(std::size_t bytes) {
        const int fd = mkstemp(path_.data());
        if (fd < 0) std::abort();
        std::vector<char> chunk(1 << 20, 7);
        for (std::size_t done = 0; done < bytes; done += chunk.size())
            if (write(fd, chunk.data(), chunk.size()) < 0) std::abort();
        close(fd);
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_ = "/tmp/tessak-bench-playfile-XXXXXX";
};

const std::string& BigFile() {
    static const ScratchFile file(kFileBytes);
    return file.Path();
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

// The per-block path's aims, against the loop over blocks another thread has just written, at
// every block length and listener count: twice the loop at 32 samples, where the block's fixed
// cost weighs most, and 1.3 times from 160.
const bool kPeersDeclared = [] {
    for (std::int64_t samples : kBlockSizes)
        for (int listeners = 1; listeners <= kMostListeners; ++listeners)
            tessak::bench::Declare(
                "BM_PerBlockPath/samples:" + std::to_string(samples) +
                    "/listeners:" + std::to_string(listeners) + "/manual_time",
                "audio", "BM_ColdInt16ToFloat/" + std::to_string(samples) + "/manual_time",
                samples < 160 ? 2.0 : 1.3);
    tessak::bench::Compare("BM_PlayFile", "audio", "BM_PlainReadLoop");
    return true;
}();

} // namespace

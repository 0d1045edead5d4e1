// Serial input through a pseudo-terminal: SerialPort into a client window, and into a ProcessBuffer
// of its own, against a plain read() loop on the same line with the same bytes; the sends to the
// window alone; and the time from a written byte to the window's handler. The figures move with
// the machine's load; compare the cases over interleaved repetitions
// (--benchmark_repetitions=6 --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchPeer.h"
#include "ClientWindow.h"
#include "ProcessCpuTime.h"
#include "PseudoTerminal.h"
#include "tessak/SerialPort.h"

namespace {

using tessak::test::ClientWindow;
using tessak::test::PseudoTerminal;

constexpr std::size_t burstBytes = 16 << 20;
constexpr int bufferSize = 4096;

// One line for every throughput case, so the plain loop and the port read the same terminal.
const PseudoTerminal& Line() {
    static const PseudoTerminal pty;
    return pty;
}

// Writes one burst into the pty on its own thread.
void WriteBurst(const PseudoTerminal& pty, std::size_t total) {
    static const std::vector<char> block(64 * 1024, 'x');
    for (std::size_t written = 0; written < total; written += block.size())
        pty.Write(block.data(), std::min(block.size(), total - written));
}

// The CPU time of the whole process (writer, port worker, reader, window) per MiB carried.
void ReportCpuPerMebibyte(benchmark::State& state, const tessak::bench::ProcessCpuTime& cpu) {
    cpu.Report(state, "cpu_ms_per_MiB",
               static_cast<double>(state.iterations() * burstBytes) / (1 << 20), 1e3);
}

// The argument is the read buffer's size, as for the port.
void BM_PlainReadLoop(benchmark::State& state) {
    const PseudoTerminal& pty = Line();
    const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    std::vector<char> buffer(static_cast<std::size_t>(state.range(0)));
    const tessak::bench::ProcessCpuTime cpu;
    for (auto _ : state) {
        std::thread writer(WriteBurst, std::cref(pty), burstBytes);
        for (std::size_t got = 0; got < burstBytes;) {
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        writer.join();
    }
    close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burstBytes));
    ReportCpuPerMebibyte(state, cpu);
}
BENCHMARK(BM_PlainReadLoop)
    ->Arg(bufferSize)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SerialPortToWindow(benchmark::State& state) {
    const PseudoTerminal& pty = Line();
    ClientWindow client;
    client.onChunk = [](const char* bytes, int count) { benchmark::DoNotOptimize(bytes[count]); };
    SerialPort port;
    port.Open(pty.SlavePath().c_str(), 115200, client.Handle(), ClientWindow::chunkMessage,
              static_cast<int>(state.range(0)));
    const tessak::bench::ProcessCpuTime cpu;
    for (auto _ : state) {
        std::thread writer(WriteBurst, std::cref(pty), burstBytes);
        if (!client.WaitForBytes(client.received_ + burstBytes, 60'000))
            state.SkipWithError("the burst did not arrive");
        writer.join();
    }
    port.Close();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burstBytes));
    ReportCpuPerMebibyte(state, cpu);
}
// The argument is the read buffer's size: every chunk costs a send to the window's thread and
// back, so larger buffers spread that over more bytes.
BENCHMARK(BM_SerialPortToWindow)
    ->Arg(bufferSize)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Chunks handled on the reader thread itself, as a class that replaces ProcessBuffer has them:
// the port's own cost, without the sends to a window.
class CountingPort : public SerialPort {
public:
    CountingPort() : enough_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
    ~CountingPort() override {
        Close();
        CloseHandle(enough_);
    }
    void ProcessBuffer(char* bytes, int count) override {
        benchmark::DoNotOptimize(bytes[count]);
        received_ += static_cast<std::size_t>(count);
        if (received_ >= target_) SetEvent(enough_);
    }
    // Handled bytes wanted: `bytes` more than so far; set before they are written.
    void Expect(std::size_t bytes) { target_ = received_ + bytes; }
    bool WaitForExpected() { return WaitForSingleObject(enough_, 60'000) == WAIT_OBJECT_0; }

private:
    HANDLE enough_;
    std::atomic<std::size_t> received_{0};
    std::atomic<std::size_t> target_{0};
};

void BM_SerialPortToProcessBuffer(benchmark::State& state) {
    const PseudoTerminal& pty = Line();
    CountingPort port;
    port.Open(pty.SlavePath().c_str(), 115200, nullptr, 0, static_cast<int>(state.range(0)));
    const tessak::bench::ProcessCpuTime cpu;
    for (auto _ : state) {
        port.Expect(burstBytes);
        std::thread writer(WriteBurst, std::cref(pty), burstBytes);
        if (!port.WaitForExpected()) state.SkipWithError("the burst did not arrive");
        writer.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burstBytes));
    ReportCpuPerMebibyte(state, cpu);
}
BENCHMARK(BM_SerialPortToProcessBuffer)
    ->Arg(bufferSize)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sends alone, without a line: chunks of the buffer's size sent from another thread to the
// client window, as the reader sends them. What the port costs beyond the plain loop is bounded
// below by this.
void BM_ChunkSendsToWindow(benchmark::State& state) {
    ClientWindow client;
    client.onChunk = [](const char* bytes, int count) { benchmark::DoNotOptimize(bytes[count]); };
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<char> chunk(size + 1, 'x');
    const tessak::bench::ProcessCpuTime cpu;
    for (auto _ : state) {
        std::thread sender([&] {
            for (std::size_t sent = 0; sent < burstBytes; sent += size)
                SendMessageA(client.Handle(), ClientWindow::chunkMessage,
                             reinterpret_cast<WPARAM>(chunk.data()), static_cast<LPARAM>(size));
        });
        if (!client.WaitForBytes(client.received_ + burstBytes, 60'000))
            state.SkipWithError("the sends did not arrive");
        sender.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burstBytes));
    ReportCpuPerMebibyte(state, cpu);
}
BENCHMARK(BM_ChunkSendsToWindow)
    ->Arg(bufferSize)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One byte written, until the client window's handler has it. A read ends only once the line
// has been quiet for the 2 ms interval timeout, so that is the floor.
void BM_OneByteLatency(benchmark::State& state) {
    PseudoTerminal pty;
    ClientWindow client;
    client.onChunk = [](const char*, int) {};
    SerialPort port;
    port.Open(pty.SlavePath().c_str(), 115200, client.Handle(), ClientWindow::chunkMessage,
              bufferSize);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pty.Write("!");
        if (!client.WaitForBytes(client.received_ + 1, 10'000))
            state.SkipWithError("the byte did not arrive");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    port.Close();
    state.counters["interval_timeout_ms"] = 2;
}
BENCHMARK(BM_OneByteLatency)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// The port into a window at 4 KiB reads: at least 0.9 times the plain loop's throughput, and at
// most 1.5 times its CPU time per MiB (the pty's writer, which both pay alike, bounds the
// throughput and hides the reader's cost).
const bool kPeersDeclared = [] {
    tessak::bench::DeclareThroughput("BM_SerialPortToWindow/4096/real_time", "serial",
                                     "BM_PlainReadLoop/4096/real_time", "bytes_per_second", 0.9);
    tessak::bench::DeclareCounter("BM_SerialPortToWindow/4096/real_time", "serial",
                                  "BM_PlainReadLoop/4096/real_time", "cpu_ms_per_MiB", 1.5);
    tessak::bench::Compare("BM_SerialPortToWindow/65536/real_time", "serial",
                           "BM_PlainReadLoop/65536/real_time");
    return true;
}();

} // namespace

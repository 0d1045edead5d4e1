// Writing a large file through a CMemoryFile view and closing it, against the same through bare
// mmap and msync on a descriptor. Each run starts from no file, so both create and lengthen it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchPeer.h"
#include "tessak/CMemoryFile.h"
#include "tessak/platform/fileapi.h"

namespace {

// Times filling a 256 MiB shared file mapping through the class and through the system calls. Both
// loops delete the scratch file off the clock, create and map it at full size, fill it with one
// byte value and close it, then delete it after the last run. The initialiser at the end pairs
// their wall-clock results.
constexpr int Bytes = 256 << 20;

// The process id in the name keeps two copies running at once off each other's file.
std::string ScratchPath() {
    return (std::filesystem::temp_directory_path() /
            ("tessak-bench-" + std::to_string(getpid()) + ".dat"))
        .string();
}

// Removes the previous run's file with the clock stopped.
void StartFresh(benchmark::State& state, const std::string& path) {
    state.PauseTiming();
    // The first run normally finds no file here, so the result of unlink is ignored.
    unlink(path.c_str());
    state.ResumeTiming();
}

void CMemoryFileWrite(benchmark::State& state) {
    const std::string path = ScratchPath();
    unsigned char fill = 0;
    for (auto _ : state) {
        StartFresh(state, path);
        CMemoryFile file;
        void* view =
            file.Open(path.c_str(), Bytes, static_cast<int>(GENERIC_READ | GENERIC_WRITE), 0);
        if (!view) {
            state.SkipWithError("Open failed");
            break;
        }
        // The fill value differs from one run to the next and wraps from 255 to 0.
        std::memset(view, ++fill, Bytes);
        file.Close();
    }
    unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Bytes));
}

void BareMmapWrite(benchmark::State& state) {
    const std::string path = ScratchPath();
    unsigned char fill = 0;
    for (auto _ : state) {
        StartFresh(state, path);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // The new file is empty, and touching a mapped page beyond its end would raise SIGBUS, so
        // it is lengthened before mapping.
        if (fd < 0 || ftruncate(fd, Bytes) != 0) {
            state.SkipWithError("open failed");
            break;
        }
        void* view = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        std::memset(view, ++fill, Bytes);
        // MS_SYNC waits for the write-back, which puts its cost inside the timed run.
        msync(view, Bytes, MS_SYNC);
        munmap(view, Bytes);
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Bytes));
}

BENCHMARK(CMemoryFileWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareMmapWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kPeersDeclared = [] {
    // UseRealTime appends /real_time to a benchmark's name, so the pair is named with it.
    tessak::bench::Compare("CMemoryFileWrite/real_time", "files", "BareMmapWrite/real_time");
    return true;
}();

} // namespace

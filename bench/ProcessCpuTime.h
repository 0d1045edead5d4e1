// The CPU time of the whole process, every thread included, over a benchmark's loop: the
// benchmark's own CPU time counts the timing thread alone, while a cross-thread hand-over (and a
// wait that spins) spends it on both sides.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <sys/resource.h>

namespace tessak::bench {

class ProcessCpuTime {
public:
    ProcessCpuTime() : start_(Now()) {}

    // Adds a counter `name`: the CPU seconds spent since construction, times `scale`, per
    // `units` of work (iterations, bytes).
    void Report(benchmark::State& state, const std::string& name, double units,
                double scale) const {
        if (units > 0) state.counters[name] = (Now() - start_) * scale / units;
    }

private:
    static double Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    double start_;
};

} // namespace tessak::bench

// How a benchmark joins the table of scripts/bench.sh: it names its peer (a benchmark of the same
// program, timed in the same run) and the aim for the ratio between them. The declaration goes
// into the program's JSON output as a context entry "tessak.peer:<name>:<peer>" whose value is
// "name=<name> row=<row> peer=<peer> metric=<metric> aim<=<number>" (or aim>=). The script
// reads the pairs from there by benchmark name; scripts/bench.sh tells how it computes each
// ratio. A benchmark may have several peers, each with its own aim.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace tessak::bench {

// `name` and `peer` are full benchmark names as the program reports them, arguments included
// ("BM_Plot/64"). The ratio is name's time over peer's, which must be at most `atMost`: real
// time, or for a benchmark that runs on one thread the CPU time, which the other work of a
// shared machine disturbs less.
enum class Clock { Real, Cpu };
inline void Declare(const std::string& name, const char* row, const std::string& peer,
                    double atMost, Clock clock = Clock::Real) {
    std::ostringstream value;
    value << "name=" << name << " row=" << row << " peer=" << peer
          << " metric=" << (clock == Clock::Cpu ? "cpu_time" : "real_time") << " aim<=" << atMost;
    benchmark::AddCustomContext("tessak.peer:" + name + ":" + peer, value.str());
}

// For throughput aims: the ratio is name's `counter` (bytes_per_second, items_per_second or a
// counter of the bench's own) over peer's, which must be at least `atLeast`.
inline void DeclareThroughput(const std::string& name, const char* row, const std::string& peer,
                              const char* counter, double atLeast) {
    std::ostringstream value;
    value << "name=" << name << " row=" << row << " peer=" << peer << " metric=" << counter
          << " aim>=" << atLeast;
    benchmark::AddCustomContext("tessak.peer:" + name + ":" + peer, value.str());
}

// For cost counters: the ratio is name's `counter` (a CPU time per unit of work, say) over peer's,
// which must be at most `atMost`.
inline void DeclareCounter(const std::string& name, const char* row, const std::string& peer,
                           const char* counter, double atMost) {
    std::ostringstream value;
    value << "name=" << name << " row=" << row << " peer=" << peer << " metric=" << counter
          << " aim<=" << atMost;
    // The counter is in the key too: the pair may have an aim on its times as well.
    benchmark::AddCustomContext("tessak.peer:" + name + ":" + peer + ":" + counter, value.str());
}

// A pair shown in the table without an aim of its own: name's time over peer's.
inline void Compare(const std::string& name, const char* row, const std::string& peer,
                    Clock clock = Clock::Real) {
    std::ostringstream value;
    value << "name=" << name << " row=" << row << " peer=" << peer
          << " metric=" << (clock == Clock::Cpu ? "cpu_time" : "real_time") << " aim=none";
    benchmark::AddCustomContext("tessak.peer:" + name + ":" + peer, value.str());
}

} // namespace tessak::bench

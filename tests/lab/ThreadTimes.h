// The CPU time of this process's threads, from /proc, so a test can see that a thread which
// should be idle spends none.
#pragma once

#include <chrono>
#include <map>

namespace lab {

// User and system time of each thread of this process but the calling one, by thread id.
std::map<int, std::chrono::microseconds> ThreadCpuTimes();
// The CPU time the threads of `later` spent since `earlier` (threads new in `later` count whole).
std::chrono::microseconds CpuSpentSince(const std::map<int, std::chrono::microseconds>& earlier,
                                        const std::map<int, std::chrono::microseconds>& later);

} // namespace lab

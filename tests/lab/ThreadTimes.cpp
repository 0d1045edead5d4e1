/*
 * Turns the kernel's per-thread tick counters into microseconds, one snapshot per call, and sums
 * the growth between two snapshots matched by thread id.
 */
#include "ThreadTimes.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace lab {
namespace {

// Fields 14 and 15 of a stat line, past the name in parentheses (which may hold spaces).
std::chrono::microseconds CpuTime(const std::string& statPath) {
    std::ifstream file(statPath);
    std::string line;
    std::getline(file, line);
    // The last parenthesis is sought because the name may itself contain one.
    const auto close = line.rfind(')');
    // A thread that exits before its file is read leaves the line empty and counts as zero.
    if (close == std::string::npos) return {};
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    // The text now starts at field 3, so eleven reads skip fields 3 to 13.
    for (int field = 3; field < 14; ++field)
        fields >> skip;
    long long user = 0, system = 0;
    fields >> user >> system;
    const long ticks = sysconf(_SC_CLK_TCK);
    // Multiplying first keeps fractions of a second: 7 ticks at 100 a second give 70000.
    return std::chrono::microseconds((user + system) * 1000000 / ticks);
}

} // namespace

std::map<int, std::chrono::microseconds> ThreadCpuTimes() {
    std::map<int, std::chrono::microseconds> times;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return times;
    const std::string self = std::to_string(gettid());
    while (const dirent* entry = readdir(tasks)) {
        // Skipping the dot entries also keeps std::stoi from throwing on them.
        if (entry->d_name[0] == '.' || entry->d_name == self) continue;
        times[std::stoi(entry->d_name)] =
            CpuTime(std::string("/proc/self/task/") + entry->d_name + "/stat");
    }
    closedir(tasks);
    return times;
}

std::chrono::microseconds CpuSpentSince(const std::map<int, std::chrono::microseconds>& earlier,
                                        const std::map<int, std::chrono::microseconds>& later) {
    std::chrono::microseconds spent{};
    // A thread only in the earlier snapshot adds nothing.
    for (const auto& [thread, time] : later) {
        const auto before = earlier.find(thread);
        spent += time - (before == earlier.end() ? std::chrono::microseconds{} : before->second);
    }
    return spent;
}

} // namespace lab

// Lowers the process's descriptor limit for a test's scope, so that opening more than `spare`
// descriptors at a time fails as it does in a process that has run out of them.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare = 0) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        // The lowest free descriptor is the one the next open takes.
        const int lowestFree = fcntl(0, F_DUPFD, 0);
        close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

// Captures what the process prints on standard output while it lives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessak::test {

class ConsoleCapture {
public:
    ConsoleCapture() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        // Room for far more than any test prints, so a printing thread never waits for us.
        fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        in_ = fds[0];
        // Line by line, so a report from another thread shows as soon as it is printed.
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    }
    ~ConsoleCapture() {
        Collect();
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        close(in_);
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        // The test's own failure messages went to standard output too.
        if (::testing::Test::HasFailure()) std::fputs(text_.c_str(), stderr);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // The non-empty lines printed so far, without their line ends.
    std::vector<std::string> Lines() {
        Collect();
        return SplitLines();
    }

    // Waits until at least `count` non-empty lines have been printed.
    bool WaitForLines(std::size_t count,
                      std::chrono::milliseconds within = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (Lines().size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{in_, POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return false;
        }
        return true;
    }

private:
    void Collect() {
        std::fflush(stdout);
        std::lock_guard lock(mutex_);
        char chunk[4096];
        ssize_t n;
        while ((n = read(in_, chunk, sizeof chunk)) > 0)
            text_.append(chunk, static_cast<std::size_t>(n));
    }

    std::vector<std::string> SplitLines() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text_.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::string line = text_.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    int saved_ = -1;
    int in_ = -1;
    std::mutex mutex_;
    std::string text_;
};

} // namespace tessak::test

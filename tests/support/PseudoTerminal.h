// A pseudo-terminal for tests: the test holds the master side and hands the slave's path to the
// code under test, which sees a real terminal.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tessak::test {

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        char name[128];
        if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no slave name");
        slavePath_ = name;
        // Non-blocking, so a writer can stop even when nobody drains the other side.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() { HangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int Master() const { return master_; }

    // Writes every byte to the slave's side, waiting for room as the reader drains it. With a
    // stop descriptor, returns false as soon as that becomes readable.
    void Write(std::string_view bytes) const { Write(bytes.data(), bytes.size()); }
    bool Write(const void* data, std::size_t size, int stop = -1) const {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = write(master_, bytes, size);
            if (n > 0) {
                bytes += n;
                size -= static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd fds[2] = {{master_, POLLOUT, 0}, {stop, POLLIN, 0}};
                poll(fds, 2, -1);
                if (fds[1].revents & POLLIN) return false;
            } else if (n < 0 && errno != EINTR) {
                throw std::runtime_error("write to the master failed");
            }
        }
        return true;
    }

    // Reads what the slave's side wrote, up to `size` bytes, waiting at most until the deadline.
    std::string Read(std::size_t size, std::chrono::milliseconds within) const {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (got.size() < size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{master_, POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[4096];
            const ssize_t n = read(master_, chunk, std::min(sizeof chunk, size - got.size()));
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Closes the master, which hangs the slave's line up, as unplugging an adapter does.
    void HangUp() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

} // namespace tessak::test

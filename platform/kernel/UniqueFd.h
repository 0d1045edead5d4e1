#pragma once

namespace tessak::platform {

// A file descriptor with one owner, closed when the owner goes. -1 stands for none.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    explicit operator bool() const { return IsValid(); }
    // Gives the descriptor up without closing it.
    int Release();
    // Closes the descriptor held, if any, and holds `fd` instead.
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

} // namespace tessak::platform

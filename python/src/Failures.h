// How the library's failures become Python exceptions: the texts of its message boxes and of
// its console reports, caught while a call runs, raised as DeviceError with those words.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tessak::platform {
class RecordingPresenter;
class MessageBoxPresenter;
} // namespace tessak::platform

namespace tessak::python {

// Raised in Python as tessak.DeviceError (an OSError).
class DeviceFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps the message boxes shown while it lives, in place of showing them.
class CaughtBoxes {
public:
    CaughtBoxes();
    ~CaughtBoxes();
    CaughtBoxes(const CaughtBoxes&) = delete;
    CaughtBoxes& operator=(const CaughtBoxes&) = delete;
    // The boxes' texts, one a line; empty when none was shown.
    std::string Text() const;

private:
    std::shared_ptr<tessak::platform::RecordingPresenter> recorder_;
    std::shared_ptr<tessak::platform::MessageBoxPresenter> previous_;
};

// Keeps what the process writes on its standard output while it lives (the library's console
// reports), in place of writing it.
class CaughtOutput {
public:
    CaughtOutput();
    ~CaughtOutput();
    CaughtOutput(const CaughtOutput&) = delete;
    CaughtOutput& operator=(const CaughtOutput&) = delete;
    // What was written so far, without a trailing newline.
    std::string Text();

private:
    void Restore();
    int saved_ = -1;
    int file_ = -1;
};

// Sets an environment variable for its life: to the value given, unset where it is empty, and
// left as the user set it where there is none.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool changed_ = false;
    bool had_ = false;
    std::string old_;
};

} // namespace tessak::python

/*
 * Each of the three guards takes over a piece of process-wide state in its constructor and puts it
 * back in its destructor: the message box presenter, the standard output descriptor, or one
 * environment variable. A caller runs the library call inside the guard's scope and reads Text()
 * before the scope ends. As each guard restores what it found, nested guards of one kind must end
 * in reverse order of creation.
 */
#include "Failures.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Bindings.h"
#include "tessak/platform/presenter.h"

namespace tessak::python {

namespace tpl = tessak::platform;

CaughtBoxes::CaughtBoxes()
    : recorder_(std::make_shared<tpl::RecordingPresenter>()),
      previous_(tpl::SetMessageBoxPresenter(recorder_)) {}

CaughtBoxes::~CaughtBoxes() {
    tpl::SetMessageBoxPresenter(previous_);
}

std::string CaughtBoxes::Text() const {
    std::string text;
    for (const auto& box : recorder_->Shown())
        text += (text.empty() ? "" : "\n") + box.text;
    return text;
}

CaughtOutput::CaughtOutput() {
    // Text still in stdio's buffer belongs to the real output; unflushed, it would land in the
    // capture file.
    std::fflush(stdout);
    file_ = memfd_create("tessak-output", MFD_CLOEXEC);
    if (file_ < 0) return;
    saved_ = dup(STDOUT_FILENO);
    // On failure the output stays where it was and the file stays empty, so Text() gives "".
    if (saved_ < 0 || dup2(file_, STDOUT_FILENO) < 0) Restore();
}

CaughtOutput::~CaughtOutput() {
    Restore();
    if (file_ >= 0) close(file_);
}

void CaughtOutput::Restore() {
    std::fflush(stdout);
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
}

std::string CaughtOutput::Text() {
    std::fflush(stdout);
    std::string text;
    if (file_ < 0) return text;
    char buffer[512];
    ssize_t got;
    off_t at = 0;
    // pread keeps its own offset. The descriptor's offset, shared with standard output through
    // dup2, stays at the end, so later writes still append.
    while ((got = pread(file_, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<std::string>& value)
    : name_(name), changed_(value.has_value()) {
    if (!changed_) return;
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value->empty())
        unsetenv(name);
    else
        setenv(name, value->c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (!changed_) return;
    // had_ tells a variable that was set but empty from one that was absent.
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

void BindFailures(pybind11::module_& m) {
    pybind11::register_exception<DeviceFailure>(m, "DeviceError", PyExc_OSError);
}

} // namespace tessak::python

// A virtual X server (Xvfb) for tests of the X11 display, and a way to find a window on it by
// its name. Where no virtual server can be started, Display() is empty and the test skips.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace tessak::testing {

inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string paths = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= paths.size();) {
        const size_t end = std::min(paths.find(':', start), paths.size());
        const std::filesystem::path candidate = paths.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A virtual X server for the life of the object; it names its display once it is ready.
class VirtualXServer {
public:
    VirtualXServer() {
        const std::string program = FindProgram("Xvfb");
        int ready[2];
        if (program.empty() || pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24",  "-nolisten",  "tcp",      nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = -1;
        close(ready[1]);
        if (pid_ > 0) display_ = ReadDisplay(ready[0]);
        close(ready[0]);
    }
    ~VirtualXServer() { Stop(); }
    // Ends the server (as a crash or a closed session would) and waits until it has gone.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& Display() const { return display_; }

private:
    // The server writes its display number and a newline when it accepts connections.
    static std::string ReadDisplay(int fd) {
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.empty() || number.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
            char c;
            if (read(fd, &c, 1) != 1) return {};
            number.push_back(c);
        }
        number.pop_back();
        return ":" + number;
    }

    pid_t pid_ = -1;
    std::string display_;
};

// The window of that name among the root's children and, where a window manager frames
// windows, their children.
inline ::Window FindByName(Display* display, const std::string& name, ::Window under = 0,
                           int depth = 2) {
    if (under == 0) under = DefaultRootWindow(display);
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, under, &root, &parent, &children, &count);
    ::Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title != nullptr) {
            if (name == title) found = children[i];
            XFree(title);
        }
    }
    for (unsigned i = 0; i < count && found == 0 && depth > 1; ++i)
        found = FindByName(display, name, children[i], depth - 1);
    if (children != nullptr) XFree(children);
    return found;
}

// Asks a window to close as a window manager does (WM_DELETE_WINDOW).
inline void SendCloseRequest(Display* display, ::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
}

} // namespace tessak::testing

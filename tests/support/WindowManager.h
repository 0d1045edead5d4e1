// A window manager (openbox) on a test's virtual X server, ready once it frames windows.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "VirtualXServer.h"

namespace tessak::testing {

class WindowManager {
public:
    // Starts the manager on the display and waits (up to twenty seconds) until it runs.
    WindowManager(Display* viewer, const std::string& display) {
        const std::string program = FindProgram("openbox");
        if (program.empty()) return;
        const std::string variable = "DISPLAY=" + display;
        std::vector<char*> environment;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0) environment.push_back(*e);
        environment.push_back(const_cast<char*>(variable.c_str()));
        environment.push_back(nullptr);
        const char* argv[] = {program.c_str(), "--sm-disable", nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                        environment.data()) != 0) {
            pid_ = -1;
            return;
        }
        running_ = WaitUntilNamed(viewer);
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return running_; }

private:
    // The manager has taken the screen once it frames a window of ours: a small probe, mapped
    // and watched until the manager reparents it.
    static bool WaitUntilNamed(Display* viewer) {
        const ::Window probe =
            XCreateSimpleWindow(viewer, DefaultRootWindow(viewer), 0, 0, 8, 8, 0, 0, 0);
        XSelectInput(viewer, probe, StructureNotifyMask);
        XMapWindow(viewer, probe);
        XSync(viewer, False);
        const bool framed = WaitForReparent(viewer, probe);
        XDestroyWindow(viewer, probe);
        XSync(viewer, False);
        return framed;
    }
    static bool WaitForReparent(Display* viewer, ::Window probe) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            while (XPending(viewer) > 0) {
                XEvent event;
                XNextEvent(viewer, &event);
                if (event.type == ReparentNotify && event.xreparent.window == probe) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{ConnectionNumber(viewer), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left.count()));
        }
    }

    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace tessak::testing

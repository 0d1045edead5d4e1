// A test with the X11 display back end serving a virtual X server, and a viewer connection to
// look at what the server shows. Skips where no virtual X server can be started.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ServerPixels.h"
#include "VirtualXServer.h"
#include "display/X11Display.h"

namespace tessak::testing {

class X11DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.Display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) here";
        auto opened = tessak::platform::X11Display::Open(server.Display().c_str());
        ASSERT_NE(opened, nullptr);
        backend = std::shared_ptr<tessak::platform::X11Display>(std::move(opened));
        previous = tessak::platform::SetDisplayBackend(backend);
        viewer = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override {
        if (viewer != nullptr) XCloseDisplay(viewer);
        if (backend) tessak::platform::SetDisplayBackend(previous);
    }

    // Pixels of the window's client area that the server shows otherwise than the surface,
    // once the server has caught up (or after five seconds).
    long SettledDifferences(HWND window, ::Window shown) {
        return SettledClientDifferences(viewer, shown, window, [this] { backend->Sync(); });
    }

    VirtualXServer server;
    std::shared_ptr<tessak::platform::X11Display> backend;
    std::shared_ptr<tessak::platform::DisplayBackend> previous;
    Display* viewer = nullptr;
};

} // namespace tessak::testing

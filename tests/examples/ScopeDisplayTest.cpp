// The scope with a display: its two charts appear as windows on a virtual X server and show
// the same pixels as the PNG files it writes.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "DecodedPng.h"
#include "VirtualXServer.h"

namespace {

namespace fs = std::filesystem;
using tessak::testing::DecodedPng;
using tessak::testing::DecodePng;
using tessak::testing::FindByName;
using tessak::testing::VirtualXServer;

// Pixels of the chart's client area on the server that differ from the picture. The client
// area sits at the bottom centre of the window's frame.
long Differences(Display* display, ::Window shown, const DecodedPng& picture) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, shown, &attributes);
    const int side = (attributes.width - static_cast<int>(picture.width)) / 2;
    const int top = attributes.height - static_cast<int>(picture.height) - side;
    XImage* image =
        XGetImage(display, shown, side, top, picture.width, picture.height, AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    long differences = 0;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != picture.Pixel(x, y)) ++differences;
    XDestroyImage(image);
    return differences;
}

// The server may still be painting the last columns; look again until they agree or time is up.
long SettledDifferences(Display* display, const char* title, const DecodedPng& picture) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    long differences = -1;
    do {
        XSync(display, False);
        const ::Window shown = FindByName(display, title);
        if (shown != 0) differences = Differences(display, shown, picture);
    } while (differences != 0 && std::chrono::steady_clock::now() < deadline);
    return differences;
}

TEST(ScopeDisplay, ChartsAppearAsWindowsWithThePixelsOfTheirPictures) {
    VirtualXServer server;
    if (server.Display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) here";
    char pattern[] = "/tmp/tessak-scope-x-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string command = "DISPLAY=" + server.Display() + " " + TESSAK_SCOPE_EXAMPLE +
                                " --input test --duration 1 --hold 60 --out " + dir.string() +
                                " </dev/null 2>&1";
    FILE* scope = popen(command.c_str(), "r");
    ASSERT_NE(scope, nullptr);
    // The charts are final once the program says it has written them; it then holds them.
    std::string output;
    char line[512];
    while (output.find("stay on screen") == std::string::npos &&
           std::fgets(line, sizeof line, scope))
        output += line;

    Display* viewer = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(viewer, nullptr);
    for (auto [title, file] : {std::pair{"tessak scope: spectrogram", "spectrogram.png"},
                               {"tessak scope: level", "level.png"}}) {
        const auto picture = DecodePng((dir / file).string());
        ASSERT_TRUE(picture) << file << "\n" << output;
        EXPECT_EQ(SettledDifferences(viewer, title, *picture), 0) << title;
    }
    // Its scales stand beside the charts; a key typed into a chart ends the scope at once.
    ::Window chart = FindByName(viewer, "tessak scope: level");
    ASSERT_NE(chart, 0u);
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = chart;
        event.xkey.root = DefaultRootWindow(viewer);
        event.xkey.keycode = XKeysymToKeycode(viewer, XK_q);
        event.xkey.same_screen = True;
        XSendEvent(viewer, chart, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(viewer, False);
    XCloseDisplay(viewer);
    while (std::fgets(line, sizeof line, scope))
        output += line;
    EXPECT_EQ(pclose(scope), 0) << output;
    EXPECT_NE(output.find("scope: closed by a key"), std::string::npos) << output;
    fs::remove_all(dir);
}

} // namespace

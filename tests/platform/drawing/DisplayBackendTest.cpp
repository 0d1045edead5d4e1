/*
 * Checks which events a display back end receives while a window is created, captioned, moved,
 * drawn on, hidden and destroyed. A recorder takes the place of the current back end and turns
 * each call into one line of text. The test drives a window and its child through plain window
 * calls, puts the previous back end back and compares the whole list, so a missing, extra or
 * misplaced event fails it.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "drawing/DisplayBackend.h"

namespace {

using namespace testing_windows;
using tessak::platform::DisplayBackend;

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

class RecordingDisplay : public DisplayBackend {
public:
    void WindowCreated(HWND, const RECT& window, const RECT& client,
                       const std::string& caption) override {
        Add("created " + Text(window) + " " + Text(client) + " '" + caption + "'");
    }
    void WindowDestroyed(HWND) override { Add("destroyed"); }
    void WindowMoved(HWND, const RECT& window, const RECT& client) override {
        Add("moved " + Text(window) + " " + Text(client));
    }
    void WindowShown(HWND, bool visible) override { Add(visible ? "shown" : "hidden"); }
    void WindowCaptioned(HWND, const std::string& caption) override {
        Add("captioned '" + caption + "'");
    }
    void SurfaceChanged(HWND, const tessak::platform::Surface& surface, const RECT& area) override {
        Add("pixels " + Text(area) + " first " +
            std::to_string(surface.Pixel(area.left, area.top)));
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    // The callbacks all store through here, so the list changes only under the mutex. Events()
    // takes the same mutex and returns a copy, which stays valid if more events come in.
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// A child is heard of only through what its top-level window shows.
TEST(DisplayBackends, HearOfEveryChangeToTopLevelWindowsOnly) {
    auto display = std::make_shared<RecordingDisplay>();
    auto previous = tessak::platform::SetDisplayBackend(display);
    Handler handler;
    // WS_BORDER takes one pixel from each side, so the window 10,20,50,40 has the client area
    // 11,21,49,39. Pixel areas count from the client corner, which makes the first one 0,0,38,18.
    HWND window =
        CreateTestWindow(&handler, WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, {10, 20, 50, 40});
    HWND child = CreateTestWindow(&handler, WS_CHILD | WS_VISIBLE, window, {0, 0, 5, 5});
    SetWindowTextA(child, "ignored");
    SetWindowTextA(window, "Image Browser");
    MoveWindow(window, 0, 0, 12, 12, TRUE);
    HDC dc = GetDC(window);
    // Two pixels set under one GetDC are reported as one area, their bounding box: (2,3) and (4,1)
    // give 2,1,5,4. Its first pixel, (2,1), was not set and is still white.
    SetPixelV(dc, 2, 3, RGB(0, 0, 9));
    SetPixelV(dc, 4, 1, RGB(0, 0, 1));
    ReleaseDC(window, dc);
    ShowWindow(window, SW_HIDE);
    DestroyWindow(window);
    tessak::platform::SetDisplayBackend(previous);
    const std::vector<std::string> expected{
        "created 10,20,50,40 11,21,49,39 'test'",
        "shown",
        "pixels 0,0,38,18 first " + std::to_string(RGB(255, 255, 255)),
        "captioned 'Image Browser'",
        "moved 0,0,12,12 1,1,11,11",
        "pixels 0,0,10,10 first " + std::to_string(RGB(255, 255, 255)),
        "pixels 2,1,5,4 first " + std::to_string(RGB(255, 255, 255)),
        "hidden",
        "destroyed"};
    EXPECT_EQ(display->Events(), expected);
}

} // namespace

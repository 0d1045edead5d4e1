// The camera's format dialog over the simulated camera: what it lists, what OK applies and what
// Cancel keeps, played by a script as a user would play it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureTestSupport.h"
#include "camera/SimulatedCamera.h"
#include "capture/V4l2Driver.h"
#include "tessak/VideoStream.h"
#include "tessak/platform/camera_dialog.h"

using namespace tessak::platform;
using simcam::SimulatedCameras;

namespace {

std::vector<std::string> Entries(HWND dialog, int list) {
    std::vector<std::string> entries;
    const auto count = SendDlgItemMessageA(dialog, list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        SendDlgItemMessageA(dialog, list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

std::string Chosen(HWND dialog, int list) {
    const auto at = SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0);
    return at < 0 ? "" : Entries(dialog, list)[static_cast<std::size_t>(at)];
}

// Keys the user presses in the dialog, one after the other.
void Press(HWND dialog, std::initializer_list<UINT> keys) {
    for (UINT key : keys)
        DeliverKeyPress(dialog, key);
}

// A script in force for the life of the object.
class Script {
public:
    explicit Script(std::function<void(HWND)> play) { SetVideoFormatDialogScript(std::move(play)); }
    ~Script() { SetVideoFormatDialogScript({}); }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
};

std::unique_ptr<V4l2Driver> OpenCamera() {
    CameraConnection c = V4l2Driver::Open(CurrentV4l2Calls(), "/dev/video0");
    EXPECT_EQ(c.failure, "");
    return std::move(c.driver);
}

// The webcam: YUYV at 640 x 480, 320 x 240, 160 x 120 and MJPEG at 1280 x 720, 640 x 480 and
// 320 x 240, each at 30 and 15 frames per second; it starts at YUYV 320 x 240.
TEST(VideoFormatDialog, ListsTheCamerasFormatsSizesAndRatesAndCancelKeepsTheFormat) {
    SimulatedCameras cameras;
    auto driver = OpenCamera();
    ASSERT_NE(driver, nullptr);
    std::vector<std::string> formats, sizes, rates, chosen;
    Script script([&](HWND dialog) {
        formats = Entries(dialog, VIDEO_FORMAT_PIXEL_FORMATS);
        sizes = Entries(dialog, VIDEO_FORMAT_FRAME_SIZES);
        rates = Entries(dialog, VIDEO_FORMAT_FRAME_RATES);
        chosen = {Chosen(dialog, VIDEO_FORMAT_PIXEL_FORMATS),
                  Chosen(dialog, VIDEO_FORMAT_FRAME_SIZES)};
        Press(dialog, {VK_DOWN, VK_TAB, VK_DOWN, VK_ESCAPE});
    });
    driver->FormatDialog(nullptr);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].substr(0, 4), "YUYV");
    EXPECT_EQ(formats[1].substr(0, 4), "MJPG");
    EXPECT_EQ(sizes, (std::vector<std::string>{"640 x 480", "320 x 240", "160 x 120"}));
    EXPECT_EQ(rates, (std::vector<std::string>{"30 frames per second", "15 frames per second"}));
    EXPECT_EQ(chosen[0], formats[0]) << "the lists start at the camera's format";
    EXPECT_EQ(chosen[1], "320 x 240");
    EXPECT_EQ(driver->Format().biWidth, 320);
    EXPECT_EQ(cameras.Of().fourcc, V4L2_PIX_FMT_YUYV);
}

TEST(VideoFormatDialog, OkSetsTheCameraToTheChoice) {
    SimulatedCameras cameras;
    auto driver = OpenCamera();
    ASSERT_NE(driver, nullptr);
    // MJPEG; then its 640 x 480 (one up from 320 x 240) at 15 frames per second; Return is OK.
    Script script([](HWND dialog) {
        Press(dialog, {VK_DOWN, VK_TAB, VK_UP, VK_TAB, VK_DOWN, VK_RETURN});
    });
    driver->FormatDialog(nullptr);
    EXPECT_EQ(driver->Format().biWidth, 640);
    EXPECT_EQ(driver->Format().biHeight, 480);
    EXPECT_EQ(driver->Format().biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(cameras.Of().fourcc, V4L2_PIX_FMT_MJPEG);
    EXPECT_EQ(cameras.Of().width, 640u);
    ASSERT_TRUE(driver->StartStreaming(200000));
    EXPECT_EQ(cameras.Of().rate, 15u) << "the camera runs at the chosen rate";
    driver->StopStreaming();
}

// Through the capture window, as VideoStream asks for it: the frame record holds the choice.
TEST(VideoFormatDialog, VideoStreamRecordsTheFormatChosen) {
    SimulatedCameras cameras;
    UseSystemDrivers();
    capture_testing::ClientWindow client;
    Script script([](HWND dialog) {
        SendDlgItemMessageA(dialog, VIDEO_FORMAT_FRAME_SIZES, CB_SETCURSEL, 0, 0); // 640 x 480
        SendMessageA(dialog, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), 0);
    });
    VideoStream video;
    video.Setup(client.Handle(), WM_APP + 4, 1);
    EXPECT_EQ(video.FrameWidth(), 640);
    EXPECT_EQ(video.FrameHeight(), 480);
    video.Shutdown();
}

} // namespace

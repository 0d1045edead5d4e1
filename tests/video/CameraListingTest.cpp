// The camera example's --list text over the simulated camera, as v4l2-ctl lays it out.
#include <gtest/gtest.h>

#include "CameraList.h"
#include "camera/SimulatedCamera.h"

namespace {

TEST(CameraListing, NamesEachCameraWithItsFormatsSizesAndRates) {
    simcam::CameraModel webcam;
    // The rates are frames per second and the listing shows them as intervals too: 30 gives 1/30 =
    // 0.033 s and 15 gives 0.067 s.
    webcam.formats = {{V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", {{640, 480, {30, 15}}}},
                      {V4L2_PIX_FMT_MJPEG, "Motion-JPEG", {{1280, 720, {30}}}}};
    simcam::CameraModel forbidden;
    // The number in the listing is the position in the list, not that of the node: /dev/video2
    // comes out as Camera 1.
    forbidden.path = "/dev/video2";
    // A node that may not be opened still gets its entry, with the reason in place of driver, bus
    // and formats.
    forbidden.kind = simcam::NodeKind::Forbidden;
    simcam::SimulatedCameras cameras({webcam, forbidden});
    EXPECT_EQ(
        DescribeCameras(tessak::platform::ListCameras()),
        "Camera 0: /dev/video0: Simulated UVC Camera\n"
        "\tDriver: uvcvideo\n"
        "\tBus: usb-0000:00:14.0-1\n"
        "\t[0]: 'YUYV' (YUYV 4:2:2)\n"
        "\t\tSize: Discrete 640x480\n"
        "\t\t\tInterval: Discrete 0.033s (30.000 fps)\n"
        "\t\t\tInterval: Discrete 0.067s (15.000 fps)\n"
        "\t[1]: 'MJPG' (Motion-JPEG, compressed)\n"
        "\t\tSize: Discrete 1280x720\n"
        "\t\t\tInterval: Discrete 0.033s (30.000 fps)\n"
        "\n"
        "Camera 1: /dev/video2: Permission denied for /dev/video2: add yourself to group video "
        "(sudo usermod -aG video $USER), then log in again.\n");
}

TEST(CameraListing, RangesOfSizesAndRatesAndNoCameras) {
    tessak::platform::CameraList list;
    // With no cameras the text is the problem and a newline, so an empty problem leaves the
    // newline alone.
    EXPECT_EQ(DescribeCameras(list), "\n");
    list.problem = "No camera was found: there is no /dev/video device.";
    EXPECT_EQ(DescribeCameras(list), list.problem + "\n");
    tessak::platform::CameraFrameSize range;
    range.width = 16;
    range.height = 8;
    range.maxWidth = 1920;
    range.maxHeight = 1080;
    range.stepWidth = range.stepHeight = 2;
    range.intervals = {{1, 60}, {1, 1}};
    // With this flag the two intervals are the ends of one range, not two separate rates: 1/60 s
    // prints as 0.017s (60.000 fps) and 1/1 s as 1.000s (1.000 fps).
    range.intervalRange = true;
    list.cameras = {{"/dev/video5",
                     "Capture card",
                     "em28xx",
                     "usb-1",
                     {{V4L2_PIX_FMT_NV12, "Y/UV 4:2:0", false, {range}}},
                     ""}};
    // list.problem still holds its text from above, yet the expected output lacks it: a list with
    // a camera in it is described by its cameras alone.
    EXPECT_EQ(DescribeCameras(list), "Camera 0: /dev/video5: Capture card\n"
                                     "\tDriver: em28xx\n"
                                     "\tBus: usb-1\n"
                                     "\t[0]: 'NV12' (Y/UV 4:2:0)\n"
                                     "\t\tSize: Stepwise 16x8 - 1920x1080 with step 2/2\n"
                                     "\t\t\tInterval: Stepwise 0.017s (60.000 fps) - 1.000s "
                                     "(1.000 fps)\n");
}

} // namespace

// ListCameras over the simulated camera: which nodes are cameras, and what each offers.
#include <gtest/gtest.h>

#include "camera/SimulatedCamera.h"
#include "tessak/platform/cameras.h"

using namespace tessak::platform;

namespace {

// Sets only the path and the kind. The name, driver, formats and sizes expected below come from
// the defaults of CameraModel.
simcam::CameraModel Node(const char* path, simcam::NodeKind kind) {
    simcam::CameraModel model;
    model.path = path;
    model.kind = kind;
    return model;
}

TEST(ListCameras, ListsCamerasWithFormatsSizesAndIntervals) {
    simcam::SimulatedCameras cameras({Node("/dev/video0", simcam::NodeKind::Camera),
                                      Node("/dev/video1", simcam::NodeKind::Metadata),
                                      Node("/dev/video2", simcam::NodeKind::Forbidden)});
    const CameraList list = ListCameras();
    // A node that cannot be opened is a problem of its own entry, checked further down, and not of
    // the whole list.
    EXPECT_EQ(list.problem, "");
    ASSERT_EQ(list.cameras.size(), 2u) << "the metadata node is no camera";
    const CameraInfo& first = list.cameras[0];
    EXPECT_EQ(first.path, "/dev/video0");
    EXPECT_EQ(first.name, "Simulated UVC Camera");
    EXPECT_EQ(first.driver, "uvcvideo");
    EXPECT_EQ(first.bus, "usb-0000:00:14.0-1");
    EXPECT_EQ(first.problem, "");
    ASSERT_EQ(first.formats.size(), 2u);
    const CameraFormat& yuyv = first.formats[0];
    EXPECT_EQ(FourccText(yuyv.fourcc), "YUYV");
    EXPECT_EQ(yuyv.description, "YUYV 4:2:2");
    EXPECT_FALSE(yuyv.compressed);
    ASSERT_EQ(yuyv.sizes.size(), 3u);
    EXPECT_EQ(yuyv.sizes[1].width, 320u);
    EXPECT_EQ(yuyv.sizes[1].height, 240u);
    EXPECT_EQ(yuyv.sizes[1].maxWidth, 0u) << "a discrete size";
    ASSERT_EQ(yuyv.sizes[1].intervals.size(), 2u);
    // An interval is the time per frame in seconds: 1/30 means 30 frames per second.
    EXPECT_EQ(yuyv.sizes[1].intervals[0].numerator, 1u);
    EXPECT_EQ(yuyv.sizes[1].intervals[0].denominator, 30u);
    EXPECT_EQ(first.formats[1].sizes[0].width, 1280u);

    const CameraInfo& forbidden = list.cameras[1];
    EXPECT_EQ(forbidden.path, "/dev/video2");
    // A search limited to position 0 can match only at the start, so this checks the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(forbidden.problem.rfind("Permission denied for /dev/video2", 0), 0u);
    EXPECT_TRUE(forbidden.formats.empty());
    // Listing has to close the node as often as it opens it, or a descriptor would stay behind.
    EXPECT_EQ(cameras.Of("/dev/video0").opens, cameras.Of("/dev/video0").closes);
}

TEST(ListCameras, WithoutCamerasSaysWhy) {
    // The empty list is passed explicitly because a default-constructed SimulatedCameras does
    // provide a camera.
    simcam::SimulatedCameras none(std::vector<simcam::CameraModel>{});
    const CameraList list = ListCameras();
    EXPECT_TRUE(list.cameras.empty());
    EXPECT_EQ(list.problem, "No camera was found: there is no /dev/video device.");
}

TEST(FourccText, ShowsTheFourCharacters) {
    EXPECT_EQ(FourccText(V4L2_PIX_FMT_MJPEG), "MJPG");
    // The bytes 1 to 4 are control characters, and each is shown as a dot.
    EXPECT_EQ(FourccText(0x01020304), "....");
}

} // namespace

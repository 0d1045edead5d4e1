// What every capture driver promises the capture window, run over each of them: the test
// pattern, and the camera driver over the simulated camera.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "camera/SimulatedCamera.h"
#include "capture/TestPatternDriver.h"
#include "capture/V4l2Driver.h"

using namespace tessak::platform;

namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');

// One driver to run the contract over: name becomes the suffix of the test's name, and make builds
// a fresh driver for each case.
struct DriverKind {
    const char* name;
    std::function<std::unique_ptr<CaptureDriver>()> make;
};

std::unique_ptr<CaptureDriver> TestPattern() {
    TestPatternSetup setup;
    setup.pacing = Pacing::AsFastAsTaken;
    return std::make_unique<TestPatternDriver>(setup);
}

std::unique_ptr<CaptureDriver> Camera() {
    // Connects to the first camera, so the fixture's simulated cameras must exist before this is
    // called.
    return ConnectCamera(0).driver;
}

class CaptureDriverContract : public testing::TestWithParam<DriverKind> {
protected:
    void SetUp() override {
        driver = GetParam().make();
        // A fatal failure here keeps the test body from running with a null driver.
        ASSERT_NE(driver, nullptr);
    }
    // The frames the driver delivers, each checked to be a whole frame of its format.
    int Deliver(int frames) {
        std::vector<BYTE> buffer(driver->Format().biSizeImage);
        int delivered = 0;
        DWORD lastTime = 0;
        // Results other than a delivered frame are skipped but still use up a try, so a driver
        // that keeps returning without frames yields a low count after 100 waits instead of
        // looping forever.
        for (int tries = 0; delivered < frames && tries < 100; ++tries) {
            const FrameResult r = driver->WaitFrame(buffer);
            if (r.status != FrameStatus::Delivered) continue;
            EXPECT_EQ(r.bytesUsed, buffer.size());
            // Equal times are accepted, since quick frames can share a timestamp; only going
            // backwards fails.
            EXPECT_GE(r.timeCaptured, lastTime);
            lastTime = r.timeCaptured;
            ++delivered;
        }
        return delivered;
    }

    // Declared before driver and so destroyed after it: the camera driver is gone before the
    // camera it uses.
    simcam::SimulatedCameras cameras; // behind the camera driver; unused by the test pattern
    std::unique_ptr<CaptureDriver> driver;
};

BITMAPINFOHEADER Wanted(LONG w, LONG h, DWORD compression) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    // I420 has a full Y plane and quarter-size U and V planes, 8 + 2 + 2 = 12 bits per pixel;
    // everything else is requested as 24-bit.
    header.biBitCount = compression == kI420 ? 12 : 24;
    header.biCompression = compression;
    return header;
}

TEST_P(CaptureDriverContract, FormatsDescribeTheFramesAndARefusalKeepsTheFormat) {
    const BITMAPINFOHEADER first = driver->Format();
    EXPECT_EQ(first.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(first.biSizeImage, static_cast<DWORD>(first.biWidth * first.biHeight * 3));
    ASSERT_TRUE(driver->SetFormat(Wanted(640, 480, kI420)));
    const BITMAPINFOHEADER i420 = driver->Format();
    EXPECT_EQ(i420.biCompression, kI420);
    EXPECT_EQ(i420.biBitCount, 12);
    // One and a half bytes per pixel: 460800 for 640 × 480.
    EXPECT_EQ(i420.biSizeImage, 640u * 480 * 3 / 2);
    // The negative width is refused, and the format set before must survive unchanged.
    EXPECT_FALSE(driver->SetFormat(Wanted(-5, 480, BI_RGB)));
    EXPECT_EQ(driver->Format().biCompression, kI420);
    EXPECT_EQ(driver->Format().biWidth, 640);
}

TEST_P(CaptureDriverContract, StreamsWholeFramesAgainAfterAStop) {
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(driver->StartStreaming(33333));
        EXPECT_EQ(Deliver(3), 3) << "run " << run;
        driver->StopStreaming();
    }
}

TEST_P(CaptureDriverContract, WakeEndsAWait) {
    ASSERT_TRUE(driver->StartStreaming(33333));
    std::vector<BYTE> buffer(driver->Format().biSizeImage);
    // The wake comes before any wait, so the driver has to remember it. Frames may still be
    // returned first, which is why up to ten waits are allowed.
    driver->Wake();
    FrameResult r;
    for (int i = 0; i < 10 && r.status != FrameStatus::Woken; ++i)
        r = driver->WaitFrame(buffer);
    EXPECT_EQ(r.status, FrameStatus::Woken);
    driver->StopStreaming();
}

INSTANTIATE_TEST_SUITE_P(Drivers, CaptureDriverContract,
                         testing::Values(DriverKind{"TestPattern", &TestPattern},
                                         DriverKind{"Camera", &Camera}),
                         [](const auto& info) { return info.param.name; });

} // namespace

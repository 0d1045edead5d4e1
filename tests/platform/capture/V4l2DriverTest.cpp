// The camera driver over the simulated camera: opening and its refusals, driver numbers,
// format negotiation, the granted rate, streaming with its faults.
#include "capture/V4l2Driver.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>

#include "DescriptorLimit.h"
#include "camera/ReferenceConversions.h"
#include "camera/SimulatedCamera.h"
#include "tessak/platform/kernel.h"

using namespace tessak::platform;
using simcam::CameraModel;
using simcam::SimulatedCameras;

namespace {

// The two formats asked for in this suite are I420 at 12 bits per pixel and BI_RGB at 24.
constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
// Periods are microseconds per frame: 1000000 / 30 gives 33333 and 1000000 / 5 gives 200000.
constexpr DWORD k30Fps = 33333, k5Fps = 200000;

// biSizeImage stays zero in the request; the size the tests compare is the one the driver fills in
// for its Format(). I420 gets 12 bits per pixel, every other compression 24.
BITMAPINFOHEADER Wanted(LONG w, LONG h, DWORD compression) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biBitCount = compression == kI420 ? 12 : 24;
    header.biCompression = compression;
    return header;
}

// The default path is the node OpenFirst opens, so a test with one camera needs to give only the
// kind.
CameraModel Model(simcam::NodeKind kind, const std::string& path = "/dev/video0") {
    CameraModel model;
    model.path = path;
    model.kind = kind;
    return model;
}

// Needs a SimulatedCameras object alive before the call. A refused open is recorded as a failure
// but does not stop the test, and the result is then whatever driver the connection holds, so a
// test that must not go on checks for null itself.
std::unique_ptr<V4l2Driver> OpenFirst() {
    CameraConnection c = V4l2Driver::Open(CurrentV4l2Calls(), "/dev/video0");
    EXPECT_EQ(c.failure, "");
    return std::move(c.driver);
}

// Each case changes one thing in an otherwise working camera and opens it. A refusal has to show
// in three places: no driver, the last error, and a text for the user.
TEST(V4l2Driver, RefusalsSayWhy) {
    struct Case {
        const char* what;
        std::function<void(CameraModel&)> change;
        DWORD error;
        std::string failure;
    };
    // The busy and unconvertible refusals name the camera together with its node; the others give
    // the node path alone.
    const std::string camera = "Simulated UVC Camera (/dev/video0)";
    const std::vector<Case> cases = {
        {"forbidden", [](CameraModel& m) { m.kind = simcam::NodeKind::Forbidden; },
         ERROR_ACCESS_DENIED,
         "Permission denied for /dev/video0: add yourself to group video (sudo usermod -aG "
         "video $USER), then log in again."},
        {"no streaming", [](CameraModel& m) { m.kind = simcam::NodeKind::NoStreaming; },
         ERROR_NOT_SUPPORTED, "/dev/video0 is not a video capture device that streams."},
        {"metadata", [](CameraModel& m) { m.kind = simcam::NodeKind::Metadata; },
         ERROR_NOT_SUPPORTED, "/dev/video0 is not a video capture device that streams."},
        {"busy", [](CameraModel& m) { m.faults.busyAtSetFormat = true; }, ERROR_BUSY,
         camera + " is in use by another program."},
        {"unconvertible", [](CameraModel& m) { m.formats = {simcam::UnconvertibleFormat()}; },
         ERROR_NOT_SUPPORTED,
         camera + " offers no format the library can convert (it offers H264)."},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps one case's fault out of the next.
        CameraModel model;
        c.change(model);
        SimulatedCameras cameras({model});
        // Cleared first, so that an error left by the case before cannot pass for this one's.
        SetLastError(0);
        const CameraConnection connection = V4l2Driver::Open(CurrentV4l2Calls(), "/dev/video0");
        EXPECT_EQ(connection.driver, nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(connection.failure, c.failure) << c.what;
        // A refused open must close every node it opened, however far it got; equal counts show
        // that without fixing how many opens a refusal takes.
        EXPECT_EQ(cameras.Of().opens, cameras.Of().closes) << c.what << ": nothing left open";
    }
}

TEST(V4l2Driver, ACameraWithoutADescriptorForItsWakeupIsNotOpened) {
    SimulatedCameras cameras({CameraModel{}});
    SetLastError(0);
    // Declared outside the block so that it outlives the limit: the limit is in force for the Open
    // call alone, and the checks below run without it.
    CameraConnection connection;
    {
        const DescriptorLimit onlyTheNode(1);
        connection = V4l2Driver::Open(CurrentV4l2Calls(), "/dev/video0");
    }
    EXPECT_EQ(connection.driver, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
    EXPECT_EQ(connection.failure,
              "/dev/video0 could not be opened: no descriptor is left for its waits.");
    EXPECT_EQ(cameras.Of().opens, cameras.Of().closes) << "nothing left open";
}

// The metadata node takes no number, while the forbidden one does: /dev/video0 is 0, /dev/video2
// is 1 and /dev/video3 is 2. Counting the forbidden node lets its number answer with the
// permission problem instead of hiding the camera.
TEST(V4l2Driver, DriverNumbersCountCamerasInDeviceOrder) {
    CameraModel second = Model(simcam::NodeKind::Camera, "/dev/video2");
    second.card = "Second Camera";
    SimulatedCameras cameras({Model(simcam::NodeKind::Camera),
                              Model(simcam::NodeKind::Metadata, "/dev/video1"), second,
                              Model(simcam::NodeKind::Forbidden, "/dev/video3")});
    EXPECT_EQ(ConnectCamera(1).driver->Name(), "Second Camera (/dev/video2)");
    // rfind with position 0 matches at the very start or not at all, so this checks how the text
    // begins and leaves out the advice after it.
    EXPECT_EQ(ConnectCamera(2).failure.rfind("Permission denied for /dev/video3", 0), 0u);
    // The count in the message includes the camera that may not be opened, so numbers 0 to 2 exist
    // and 3 is the first without a camera.
    EXPECT_EQ(ConnectCamera(3).failure, "There is no camera 3: this machine has 3 cameras.");
}

// TESSAK_CAMERA makes one camera driver 0, by number, node or name; a choice no camera answers
// fails with that cause rather than falling back to the first camera.
TEST(V4l2Driver, TheChosenCameraIsDriverZeroAlone) {
    CameraModel second = Model(simcam::NodeKind::Camera, "/dev/video2");
    second.card = "Second Camera";
    SimulatedCameras cameras({Model(simcam::NodeKind::Camera),
                              Model(simcam::NodeKind::Metadata, "/dev/video1"), second});
    // Starts with the closing quote because the expected text puts the choice between quotes. The
    // metadata node is not counted, hence two cameras out of three nodes.
    const std::string unknown = "\" that TESSAK_CAMERA gives: this machine has 2 cameras.";
    // An empty expected string means that the case does not check that field. An empty choice acts
    // as none at all and gives the first camera, while "Second" fails because part of a name is
    // not enough.
    const struct {
        const char* choice;
        std::string driver0, failure0, failure1;
    } cases[] = {
        {"1", "Second Camera (/dev/video2)", "",
         "There is no camera 1: this machine has 1 camera."},
        {"/dev/video2", "Second Camera (/dev/video2)", "", ""},
        {"Second Camera", "Second Camera (/dev/video2)", "", ""},
        {"", "Simulated UVC Camera (/dev/video0)", "", ""},
        {"2", "", "No camera has the number, node or name \"2" + unknown, ""},
        {"/dev/video1", "", "No camera has the number, node or name \"/dev/video1" + unknown, ""},
        {"Second", "", "No camera has the number, node or name \"Second" + unknown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Set anew in each round within one process, so the variable has to be read at each
        // connection and not remembered from the first.
        setenv("TESSAK_CAMERA", c.choice, 1);
        const CameraConnection first = ConnectCamera(0);
        if (!c.driver0.empty()) {
            ASSERT_NE(first.driver, nullptr) << first.failure;
            EXPECT_EQ(first.driver->Name(), c.driver0);
        }
        if (!c.failure0.empty()) {
            EXPECT_EQ(first.driver, nullptr);
            EXPECT_EQ(first.failure, c.failure0);
            EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
        }
        if (!c.failure1.empty()) {
            EXPECT_EQ(ConnectCamera(1).failure, c.failure1);
        }
    }
    unsetenv("TESSAK_CAMERA");
}

TEST(V4l2Driver, WithoutCamerasTheFailureSaysSo) {
    {
        // The list is given explicitly empty because a default-constructed SimulatedCameras comes
        // with a working camera. The block ends this set before the next one is made.
        SimulatedCameras none(std::vector<simcam::CameraModel>{});
        EXPECT_EQ(ConnectCamera(0).failure, "No camera was found: there is no /dev/video device.");
    }
    // With nodes present but none usable, the message lists them, so it differs from the one for a
    // machine without any video node.
    SimulatedCameras others({Model(simcam::NodeKind::Metadata, "/dev/video0"),
                             Model(simcam::NodeKind::NoStreaming, "/dev/video1")});
    EXPECT_EQ(ConnectCamera(0).failure, "No camera was found: /dev/video0 and /dev/video1 are not "
                                        "a video capture device that streams.");
}

TEST(V4l2Driver, FormatsComeToTheNearestSizeTheCameraHas) {
    SimulatedCameras cameras;
    auto driver = OpenFirst();
    ASSERT_NE(driver, nullptr);
    // The starting point before any SetFormat: the camera runs in YUYV at 320 wide, and the driver
    // already presents it as uncompressed RGB.
    EXPECT_EQ(driver->Format().biWidth, 320);
    EXPECT_EQ(driver->Format().biCompression, BI_RGB);
    EXPECT_EQ(cameras.Of().fourcc, V4L2_PIX_FMT_YUYV);
    struct Case {
        LONG w, h;
        DWORD compression;
        LONG grantedW, grantedH;
        DWORD size;
    };
    // libv4lconvert picks among the sizes the camera lists: the largest that fits the one asked.
    for (const Case& c : {Case{640, 480, kI420, 640, 480, 640 * 480 * 3 / 2},
                          Case{600, 400, BI_RGB, 320, 240, 320 * 240 * 3},
                          Case{2000, 2000, BI_RGB, 1280, 720, 1280 * 720 * 3},
                          Case{160, 120, kI420, 160, 120, 160 * 120 * 3 / 2}}) {
        // For 600 x 400 the camera's 640 x 480 is too large, so 320 x 240 is granted, with 320 *
        // 240 * 3 = 230400 bytes. The widths granted as BI_RGB are multiples of four, so the
        // expected sizes need no row padding.
        ASSERT_TRUE(driver->SetFormat(Wanted(c.w, c.h, c.compression))) << c.w;
        const BITMAPINFOHEADER granted = driver->Format();
        EXPECT_EQ(granted.biWidth, c.grantedW) << c.w;
        EXPECT_EQ(granted.biHeight, c.grantedH) << c.w;
        EXPECT_EQ(granted.biSizeImage, c.size) << c.w;
        // Asks the simulated device itself, so a driver that only reported the new size without
        // setting it would fail here.
        EXPECT_EQ(cameras.Of().width, static_cast<__u32>(c.grantedW)) << c.w;
    }
    // The last size granted, 160 x 120, is one the camera lists under YUYV.
    EXPECT_EQ(cameras.Of().fourcc, V4L2_PIX_FMT_YUYV);
    // The size is one the camera has, so the refusal is due to the compression alone. The width
    // checked next is still the 160 of the loop's last case.
    EXPECT_FALSE(driver->SetFormat(Wanted(320, 240, MAKEFOURCC('Y', 'U', 'Y', '2'))));
    EXPECT_EQ(driver->Format().biWidth, 160) << "a refused format keeps the one before";
}

TEST(V4l2Driver, DescribesWhatTheCameraOffers) {
    SimulatedCameras cameras;
    auto driver = OpenFirst();
    const CameraInfo& info = driver->Description();
    EXPECT_EQ(info.driver, "uvcvideo");
    EXPECT_EQ(info.bus, "usb-0000:00:14.0-1");
    // Fatal, like the size checks below, because the lines after them index into these lists.
    ASSERT_EQ(info.formats.size(), 2u);
    EXPECT_EQ(FourccText(info.formats[1].fourcc), "MJPG");
    EXPECT_TRUE(info.formats[1].compressed);
    ASSERT_EQ(info.formats[0].sizes.size(), 3u);
    ASSERT_EQ(info.formats[0].sizes[0].intervals.size(), 2u);
    // V4L2 gives an interval as seconds per frame, a fraction: 1/15 is 15 frames per second, so
    // the rate is read from the denominator.
    EXPECT_EQ(info.formats[0].sizes[0].intervals[1].denominator, 15u);
}

// Streams `frames` delivered frames and gives the sequence number of each.
std::vector<__u32> Stream(V4l2Driver& driver, SimulatedCameras& cameras, int frames,
                          std::vector<BYTE>* last = nullptr) {
    std::vector<BYTE> buffer(driver.Format().biSizeImage);
    std::vector<__u32> sequences;
    // The limit on tries ends the loop when frames never come; the caller then gets a shorter
    // list, which its own check on the result catches.
    for (int tries = 0; static_cast<int>(sequences.size()) < frames && tries < 1000; ++tries) {
        const FrameResult r = driver.WaitFrame(buffer);
        if (r.status == FrameStatus::Delivered) {
            EXPECT_EQ(r.bytesUsed, buffer.size());
            // Read right after the delivery, before another wait can dequeue a newer buffer and
            // change the answer.
            sequences.push_back(cameras.LastDequeued()->sequence);
        }
        EXPECT_NE(r.status, FrameStatus::Ended) << r.errorText;
        if (r.status == FrameStatus::Ended) break;
    }
    // The loop stops at the last delivery it needs, so the buffer still holds that frame and
    // matches the last sequence number returned.
    if (last) *last = buffer;
    return sequences;
}

// The camera is set to a rate it offers and the surplus frames are dropped. For 5 frames per
// second, a camera with 30 and 15 runs at 15 and every third frame is delivered; one with only 30
// delivers every sixth.
TEST(V4l2Driver, FramesArriveConvertedInTheRequestedPeriod) {
    struct Case {
        std::vector<__u32> rates;
        DWORD period;
        __u32 granted;
        __u32 step;
    };
    for (const Case& c :
         {Case{{30, 15}, k5Fps, 15, 3}, Case{{30}, k5Fps, 30, 6}, Case{{30, 15}, k30Fps, 30, 1}}) {
        CameraModel model;
        model.formats = {{V4L2_PIX_FMT_YUYV, "YUYV", {{320, 240, c.rates}}}};
        SimulatedCameras cameras({model});
        auto driver = OpenFirst();
        ASSERT_TRUE(driver->StartStreaming(c.period));
        EXPECT_EQ(cameras.Of().rate, c.granted);
        std::vector<BYTE> last;
        const std::vector<__u32> seen = Stream(*driver, cameras, 4, &last);
        ASSERT_EQ(seen.size(), 4u);
        // The sequence numbers count the camera's own frames, so a gap between two delivered ones
        // shows how many were passed over: a step of 3 means two dropped.
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i] - seen[i - 1], c.step) << c.granted;
        // The expected picture is made separately from the same sequence number by the reference
        // conversion, so both a wrong conversion and a picture from another frame would show.
        EXPECT_EQ(last,
                  simcam::YuyvToBottomUpBgr(
                      simcam::FrameBytes(V4L2_PIX_FMT_YUYV, 320, 240, seen.back()), 320, 240));
        driver->StopStreaming();
        const simcam::Counters after = cameras.Of();
        EXPECT_FALSE(after.streaming);
        EXPECT_EQ(after.mapped, 0);
        EXPECT_EQ(after.streamOffs, 1);
    }
}

// Frames 1 and 2 are flagged as corrupt and 4 is short, so four deliveries are 0, 3, 5 and 6. The
// interrupted calls and empty wake-ups must cost no frame, or the list would shift.
TEST(V4l2Driver, CorruptAndShortFramesAreSkippedAndInterruptionsRetried) {
    CameraModel model;
    model.faults.flaggedError = {1, 2};
    model.faults.shortFrames = {4};
    model.faults.interruptedCalls = 3;
    model.faults.spuriousWakeups = 2;
    SimulatedCameras cameras({model});
    auto driver = OpenFirst();
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    EXPECT_EQ(Stream(*driver, cameras, 4), (std::vector<__u32>{0, 3, 5, 6}));
}

TEST(V4l2Driver, UnplugEndsStreamingWithTheReason) {
    CameraModel model;
    model.faults.unplugAtSequence = 2;
    SimulatedCameras cameras({model});
    auto driver = OpenFirst();
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    std::vector<BYTE> buffer(driver->Format().biSizeImage);
    FrameResult r;
    // Ten waits leave room for the frames before the unplug, and the limit keeps a driver that
    // never reports the end from looping for ever.
    for (int i = 0; i < 10 && r.status != FrameStatus::Ended; ++i)
        r = driver->WaitFrame(buffer);
    EXPECT_EQ(r.status, FrameStatus::Ended);
    EXPECT_EQ(r.errorNumber, CAPERR_DEVICE_LOST);
    EXPECT_EQ(r.errorText, "Simulated UVC Camera (/dev/video0) is no longer connected.");
    // Streaming that ended by itself is still stopped by its user, and afterwards no buffer may
    // remain mapped.
    driver->StopStreaming();
    EXPECT_EQ(cameras.Of().mapped, 0);
}

// Here the camera opens and takes its format, and the refusal comes only at stream-on. The failed
// start has to release its buffers itself, since no StopStreaming follows.
TEST(V4l2Driver, ABusyCameraCannotStartAndSaysWhy) {
    CameraModel model;
    model.faults.busyAtStreamOn = true;
    SimulatedCameras cameras({model});
    auto driver = OpenFirst();
    EXPECT_FALSE(driver->StartStreaming(k30Fps));
    EXPECT_EQ(driver->StartFailure(),
              "Simulated UVC Camera (/dev/video0) is in use by another program.");
    EXPECT_EQ(cameras.Of().mapped, 0);
}

// The first frame of a camera often comes late; that is no reason for an error, while a camera
// that stays silent afterwards is reported.
TEST(V4l2Driver, ALateFirstFrameIsAwaited) {
    CameraModel model;
    model.pacing = simcam::Pacing::RealTime;
    // A single wait must cover the whole 1300 ms, which is well within the 5000 ms the driver
    // allows before it reports a missing frame.
    model.faults.firstFrameDelay = std::chrono::milliseconds(1300);
    SimulatedCameras cameras({model});
    auto driver = OpenFirst();
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    std::vector<BYTE> buffer(driver->Format().biSizeImage);
    const FrameResult first = driver->WaitFrame(buffer);
    EXPECT_EQ(first.status, FrameStatus::Delivered) << first.errorText;
}

TEST(V4l2Driver, WakeEndsAWaitAndARestartStreamsAgain) {
    SimulatedCameras cameras;
    auto driver = OpenFirst();
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    std::vector<BYTE> buffer(driver->Format().biSizeImage);
    // Wake comes before the wait here, so it has to be remembered: the next WaitFrame returns
    // Woken even though frames are there to deliver.
    driver->Wake();
    EXPECT_EQ(driver->WaitFrame(buffer).status, FrameStatus::Woken);
    driver->Wake(); // too late for this run, and not meant for the next
    driver->StopStreaming();
    // A period of zero is refused, and the refusal must leave the driver able to start with a
    // valid one.
    EXPECT_FALSE(driver->StartStreaming(0));
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    EXPECT_FALSE(driver->StartStreaming(k30Fps)) << "already streaming";
    // Delivered and not Woken shows that the leftover wake-up was cleared by the restart.
    EXPECT_EQ(driver->WaitFrame(buffer).status, FrameStatus::Delivered);
    // Two successful starts make two stream-ons; the zero period and the start while already
    // streaming never reached the camera.
    EXPECT_EQ(cameras.Of().streamOns, 2);
}

} // namespace

namespace {

// A camera silent past the first-frame wait is reported; one whose dequeues keep failing is
// reported each time and given up on after a few failures in a row.
TEST(V4l2Driver, SilenceAndRepeatedFailuresAreReported) {
    CameraModel silent;
    silent.pacing = simcam::Pacing::RealTime;
    // Sixty seconds is far beyond the 5000 ms wait, so no frame can come in time.
    silent.faults.firstFrameDelay = std::chrono::seconds(60);
    silent.faults.pollReturnsAtOnce = true; // the wait's time runs out at once
    SimulatedCameras cameras({silent});
    auto driver = OpenFirst();
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    std::vector<BYTE> buffer(driver->Format().biSizeImage);
    const FrameResult none = driver->WaitFrame(buffer);
    EXPECT_EQ(none.status, FrameStatus::Failed);
    EXPECT_EQ(none.errorNumber, CAPERR_NO_FRAME);
    EXPECT_EQ(none.errorText, "No frame from Simulated UVC Camera (/dev/video0) within 5000 ms.");
    driver->StopStreaming();

    CameraModel failing;
    SimulatedCameras others({failing});
    // Only the dequeue request gets an error, so opening, format and stream-on still work and the
    // failures fall in WaitFrame.
    others.SetHooks(
        [](unsigned long request, void*, int& error) {
            if (request == VIDIOC_DQBUF) error = EIO;
        },
        nullptr);
    driver = OpenFirst();
    ASSERT_TRUE(driver->StartStreaming(k30Fps));
    std::vector<FrameResult> results;
    // The first two failures in a row are reported as Failed and the third ends the stream as a
    // lost device. The buffer from the first camera still fits, as both models start in the same
    // default format.
    for (int i = 0; i < 3; ++i)
        results.push_back(driver->WaitFrame(buffer));
    EXPECT_EQ(results[0].status, FrameStatus::Failed);
    EXPECT_EQ(results[0].errorText,
              "Simulated UVC Camera (/dev/video0) failed: Input/output error.");
    EXPECT_EQ(results[1].status, FrameStatus::Failed);
    EXPECT_EQ(results[2].status, FrameStatus::Ended);
    EXPECT_EQ(results[2].errorNumber, CAPERR_DEVICE_LOST);
    EXPECT_EQ(results[2].errorText,
              "Simulated UVC Camera (/dev/video0) stopped working: Input/output error.");
    // `others` was declared after `driver` and is therefore destroyed first; without this the
    // driver would close against a camera that no longer exists. The other tests declare the
    // cameras first and need no such step.
    driver.reset(); // before its camera goes
}

} // namespace

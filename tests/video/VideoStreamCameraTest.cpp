// VideoStream end to end over the simulated camera, from the client's side: the rate, the frames
// against conversions of the bytes the camera sent, the frame record, unplugging, refusals with
// their reasons, restarting inside the frame handler, and many frames. Each case runs in a
// process of its own (the first-capture flag is process-wide).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CaptureTestSupport.h"
#include "camera/ReferenceConversions.h"
#include "camera/SimulatedCamera.h"
#include "tessak/VideoStream.h"
#include "tessak/VideoStreamStatus.h"
#include "tessak/platform/presenter.h"

using namespace tessak::platform;
using capture_testing::ClientWindow;
using capture_testing::PumpUntil;
using simcam::CameraModel;

namespace {

constexpr UINT kVideoMessage = WM_APP + 3;
constexpr DWORD kI420 = VideoStream::kFormatI420;
using Clock = std::chrono::steady_clock;

// Waits for something another thread does that sends this thread no message (a capture thread
// letting go of the camera as it ends); false when the deadline passes first.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

CameraModel Camera(__u32 fourcc, __u32 w, __u32 h, std::vector<__u32> rates = {30, 15}) {
    CameraModel model;
    model.formats = {{fourcc,
                      fourcc == V4L2_PIX_FMT_YUYV ? "YUYV 4:2:2" : "Motion-JPEG",
                      {{w, h, std::move(rates)}}}};
    return model;
}

class VideoStreamCameraTest : public testing::Test {
protected:
    VideoStreamCameraTest()
        : client([this](UINT message, WPARAM wParam, LPARAM) {
              if (message != kVideoMessage) return false;
              if (wParam == 1) {
                  ++frames;
                  if (onFrame) onFrame();
              } else {
                  ++errors;
              }
              return true;
          }) {}

    void Use(CameraModel model) {
        cameras =
            std::make_unique<simcam::SimulatedCameras>(std::vector<CameraModel>{std::move(model)});
    }
    bool FramesArrive(int count) {
        const int target = frames + count;
        return PumpUntil([&] { return frames >= target; });
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : boxes->Shown())
            texts.push_back(box.text);
        return texts;
    }
    simcam::Dequeued Handled() const { return *cameras->LastDequeued(); }
    // The frame the camera sent last, as the frame buffer must hold it.
    std::vector<BYTE> Expected(const VideoStream& video) const {
        const simcam::Dequeued d = Handled();
        const std::vector<BYTE> raw = simcam::FrameBytes(d.fourcc, d.width, d.height, d.sequence);
        if (d.fourcc == V4L2_PIX_FMT_MJPEG) {
            __u32 w = 0, h = 0;
            const std::vector<BYTE> rgb = simcam::DecodeJpeg(raw, w, h);
            return simcam::RgbToBottomUpBgr(rgb, w, h);
        }
        return video.FormatCode() == kI420 ? simcam::YuyvToI420(raw, d.width, d.height)
                                           : simcam::YuyvToBottomUpBgr(raw, d.width, d.height);
    }
    static bool HoldsFrame(const VideoStream& video, const std::vector<BYTE>& frame) {
        return video.FrameBytes() == frame.size() &&
               std::memcmp(video.FrameBuffer(), frame.data(), frame.size()) == 0;
    }

    // Declared first, so that the VideoStream of a test goes before its camera does.
    std::unique_ptr<simcam::SimulatedCameras> cameras;
    ScopedRecordingPresenter boxes;
    int frames = 0;
    int errors = 0;
    std::function<void()> onFrame;
    ClientWindow client;
};

TEST_F(VideoStreamCameraTest, FramesComeFivePerSecondFromAThirtyFrameCamera) {
    CameraModel camera = Camera(V4L2_PIX_FMT_YUYV, 320, 240, {30});
    camera.pacing = simcam::Pacing::RealTime;
    Use(camera);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    std::vector<__u32> sequences;
    std::vector<Clock::time_point> times;
    onFrame = [&] {
        sequences.push_back(Handled().sequence);
        times.push_back(Clock::now());
    };
    const Clock::time_point start = Clock::now();
    video.Start();
    ASSERT_TRUE(FramesArrive(4));
    video.Stop();
    EXPECT_EQ(cameras->Of().rate, 30u) << "the camera has nothing slower";
    EXPECT_EQ(sequences, (std::vector<__u32>{0, 6, 12, 18}));
    EXPECT_GE(times[3] - start, std::chrono::milliseconds(600)) << "three periods of 200 ms";
    EXPECT_EQ(errors, 0);
}

struct Conversion {
    const char* name;
    __u32 fourcc;
    DWORD format; // what the client asks the capture window for
    int bits;
};

class Conversions : public VideoStreamCameraTest, public testing::WithParamInterface<Conversion> {};

// Each frame in the buffer is the camera's frame converted independently of libv4lconvert
// (MJPEG: decoded by libjpeg), and the frame record states the format the camera granted.
TEST_P(Conversions, EachFrameIsTheCamerasFrameConverted) {
    Use(Camera(GetParam().fourcc, 320, 240));
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biWidth = 330; // the camera grants the size it has
    wanted.biHeight = 250;
    wanted.biCompression = GetParam().format;
    ASSERT_TRUE(capSetVideoFormat(video.CaptureWindow(), &wanted, sizeof wanted));
    video.Setup(client.Handle(), kVideoMessage, 0);
    EXPECT_EQ(video.FormatCode(), GetParam().format);
    EXPECT_EQ(video.BitCount(), GetParam().bits);
    EXPECT_EQ(video.FrameWidth(), 320);
    EXPECT_EQ(video.FrameHeight(), 240);
    EXPECT_EQ(video.PlaneSize(), 320 * 240);
    int exact = 0, converted = 0;
    IntelImg image(320, 240);
    onFrame = [&] {
        exact += HoldsFrame(video, Expected(video));
        converted += video.ConvertToIntelImg(&image) > 0;
    };
    video.Start();
    ASSERT_TRUE(FramesArrive(5));
    video.Stop();
    EXPECT_EQ(exact, frames);
    EXPECT_EQ(converted, frames);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, Conversions,
                         testing::Values(Conversion{"YuyvToRgb", V4L2_PIX_FMT_YUYV, BI_RGB, 24},
                                         Conversion{"YuyvToI420", V4L2_PIX_FMT_YUYV, kI420, 12},
                                         Conversion{"MjpegToRgb", V4L2_PIX_FMT_MJPEG, BI_RGB, 24}),
                         [](const auto& info) { return info.param.name; });

TEST_F(VideoStreamCameraTest, UnplugEndsStreamingWithTheReason) {
    CameraModel camera = Camera(V4L2_PIX_FMT_YUYV, 320, 240);
    camera.faults.unplugAtSequence = 9; // after frames 0, 3 and 6: 5 of the camera's 15 a second
    Use(camera);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Start();
    ASSERT_TRUE(PumpUntil([&] { return errors == 1; }));
    EXPECT_EQ(frames, 3);
    EXPECT_STREQ(video.StatusText(), "Simulated UVC Camera (/dev/video0) is no longer connected.");
    EXPECT_FALSE(tessak::StatusOf(video).running);
    EXPECT_EQ(tessak::StatusOf(video).failure, static_cast<LPCSTR>(video.StatusText()));
    EXPECT_TRUE(Eventually([&] { return cameras->Of().mapped == 0; }))
        << "streaming ends by itself";
    video.Stop();
    video.Shutdown();
    EXPECT_EQ(frames, 3);
}

struct Refusal {
    const char* name;
    std::function<void(CameraModel&)> fault;
    std::string box;
};

class Refusals : public VideoStreamCameraTest, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, TheBoxSaysWhy) {
    CameraModel camera;
    GetParam().fault(camera);
    Use(camera);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Start();
    const std::vector<std::string> shown = Boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), GetParam().box);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(tessak::StatusOf(video).running);
    EXPECT_EQ(tessak::StatusOf(video).failure, shown.back());
}

const std::string kCamera = "Simulated UVC Camera (/dev/video0)";

INSTANTIATE_TEST_SUITE_P(
    Faults, Refusals,
    testing::Values(
        Refusal{"NoCamera", [](CameraModel& m) { m.kind = simcam::NodeKind::Metadata; },
                "Unable to alter video setup.\nNo camera was found: /dev/video0 is not a video "
                "capture device that streams."},
        Refusal{"Forbidden", [](CameraModel& m) { m.kind = simcam::NodeKind::Forbidden; },
                "Unable to alter video setup.\nPermission denied for /dev/video0: add yourself "
                "to group video (sudo usermod -aG video $USER), then log in again."},
        Refusal{"BusyAtSetup", [](CameraModel& m) { m.faults.busyAtSetFormat = true; },
                "Unable to alter video setup.\n" + kCamera + " is in use by another program."},
        Refusal{"BusyAtStart", [](CameraModel& m) { m.faults.busyAtStreamOn = true; },
                "Unable to begin video streaming.\n" + kCamera + " is in use by another program."},
        Refusal{"Unconvertible",
                [](CameraModel& m) { m.formats = {simcam::UnconvertibleFormat()}; },
                "Unable to alter video setup.\n" + kCamera +
                    " offers no format the library can convert (it offers H264)."}),
    [](const auto& info) { return info.param.name; });

TEST_F(VideoStreamCameraTest, ALateFirstFrameIsNoError) {
    CameraModel camera = Camera(V4L2_PIX_FMT_YUYV, 320, 240);
    camera.pacing = simcam::Pacing::RealTime;
    camera.faults.firstFrameDelay = std::chrono::milliseconds(1300); // past the 1 s watchdog
    Use(camera);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Start();
    ASSERT_TRUE(FramesArrive(1));
    EXPECT_EQ(errors, 0) << video.StatusText();
}

// Stop and Start inside the handler: the new stream's frames wait until the handler has
// returned, so the frame it reads stays whole, and the old thread's end does not stop the new
// stream.
TEST_F(VideoStreamCameraTest, RestartingInsideTheHandlerKeepsTheFrameAndTheNewStream) {
    Use(Camera(V4L2_PIX_FMT_YUYV, 320, 240));
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    bool unchanged = true;
    onFrame = [&] {
        if (frames != 2) return;
        const std::vector<BYTE> held(video.FrameBuffer(), video.FrameBuffer() + video.FrameBytes());
        const __u32 dequeued = cameras->Of().dequeued;
        video.Stop();
        video.Start();
        // Until the new stream has taken frames, and a while after: the frame stays as it was.
        const auto until = Clock::now() + std::chrono::milliseconds(100);
        while (Clock::now() < until || cameras->Of().dequeued <= dequeued) {
            unchanged =
                unchanged && std::memcmp(video.FrameBuffer(), held.data(), held.size()) == 0;
            if (Clock::now() > until + std::chrono::seconds(10)) break;
        }
    };
    video.Start();
    ASSERT_TRUE(FramesArrive(5));
    EXPECT_TRUE(unchanged);
    EXPECT_TRUE(cameras->Of().streaming) << "the new stream runs on";
    EXPECT_EQ(cameras->Of().streamOns, 2);
    EXPECT_EQ(errors, 0) << video.StatusText();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VideoStreamCameraTest, StopStartAndShutdownWhileStreaming) {
    Use(Camera(V4L2_PIX_FMT_YUYV, 320, 240));
    {
        VideoStream video;
        video.Setup(client.Handle(), kVideoMessage, 0);
        for (int run = 0; run < 3; ++run) {
            video.Start();
            ASSERT_TRUE(FramesArrive(2));
            video.Stop();
            EXPECT_FALSE(cameras->Of().streaming);
        }
        video.Start();
        ASSERT_TRUE(FramesArrive(2));
        onFrame = [&] { video.Shutdown(); };
        ASSERT_TRUE(FramesArrive(1));
        EXPECT_EQ(video.FrameBuffer(), nullptr);
    }
    const simcam::Counters after = cameras->Of();
    EXPECT_FALSE(after.streaming);
    EXPECT_EQ(after.mapped, 0);
    EXPECT_EQ(after.streamOns, 4);
    // Shut down from its handler, the last capture thread lets go of the camera as it ends.
    EXPECT_TRUE(Eventually([&] { return cameras->Of().opens == cameras->Of().closes; }));
    EXPECT_TRUE(Boxes().empty());
}

// A thousand frames, each converted while its notification is handled; the sanitizer runs of
// the tests find any leak or race on this path.
TEST_F(VideoStreamCameraTest, AThousandFramesAreEachConverted) {
    Use(Camera(V4L2_PIX_FMT_YUYV, 160, 120));
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    IntelImg image(160, 120);
    int converted = 0;
    onFrame = [&] { converted += video.ConvertToIntelImg(&image) > 0; };
    video.Start();
    ASSERT_TRUE(PumpUntil([&] { return frames >= 1000; }, std::chrono::seconds(120)));
    video.Shutdown();
    EXPECT_EQ(converted, frames);
    EXPECT_EQ(errors, 0);
}

} // namespace

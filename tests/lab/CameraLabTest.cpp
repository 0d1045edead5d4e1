// VideoStream on vivid, the kernel's own V4L2 test driver: every camera format it offers that
// the library converts, chosen in the format dialog as a user would, each frame held against the
// lab's own conversion of the bytes vivid filled; the sizes and the rate granted; Stop, Start and
// Shutdown while streaming; another program holding the camera; the driver going away while
// streaming. Each case runs in a process of its own (tests/lab/camera.sh), since a process has
// one capture window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CameraTap.h"
#include "CaptureTestSupport.h"
#include "LabGuest.h"
#include "ReferenceFrames.h"
#include "tessak/VideoStream.h"
#include "tessak/platform/camera_dialog.h"
#include "tessak/platform/cameras.h"
#include "tessak/platform/presenter.h"

using namespace tessak::platform;
using capture_testing::ClientWindow;
using capture_testing::PumpUntil;

namespace {

constexpr UINT kVideoMessage = WM_APP + 3;
constexpr DWORD kI420 = VideoStream::kFormatI420;
// TCG runs the guest many times slower than the machine under it.
constexpr std::chrono::seconds kPatience{60};

std::vector<std::string> Entries(HWND dialog, int list) {
    std::vector<std::string> entries;
    const auto count = SendDlgItemMessageA(dialog, list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[96] = {};
        SendDlgItemMessageA(dialog, list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Picks the first entry that starts with `prefix`, as a user picking it would (the lists below
// it refill); false when the list has none.
bool Choose(HWND dialog, int list, const std::string& prefix) {
    const std::vector<std::string> entries = Entries(dialog, list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].rfind(prefix, 0) != 0) continue;
        SendDlgItemMessageA(dialog, list, CB_SETCURSEL, i, 0);
        SendMessageA(dialog, WM_COMMAND, MAKELONG(list, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
        return true;
    }
    return false;
}

struct Choice {
    std::string fourcc;
    UINT width;
    UINT height;
};

// Plays the format dialog's user for the life of the object: the format, the size, 5 frames
// per second where the size offers it, then OK. What the lists held is kept for the test.
class DialogUser {
public:
    explicit DialogUser(Choice choice) {
        SetVideoFormatDialogScript([this, choice](HWND dialog) {
            formats = Entries(dialog, VIDEO_FORMAT_PIXEL_FORMATS);
            chosen = Choose(dialog, VIDEO_FORMAT_PIXEL_FORMATS, choice.fourcc) &&
                     Choose(dialog, VIDEO_FORMAT_FRAME_SIZES,
                            std::to_string(choice.width) + " x " + std::to_string(choice.height));
            Choose(dialog, VIDEO_FORMAT_FRAME_RATES, "5 frames per second");
            SendMessageA(dialog, WM_COMMAND, MAKELONG(chosen ? IDOK : IDCANCEL, BN_CLICKED), 0);
        });
    }
    ~DialogUser() { SetVideoFormatDialogScript({}); }
    DialogUser(const DialogUser&) = delete;
    DialogUser& operator=(const DialogUser&) = delete;

    std::vector<std::string> formats;
    bool chosen = false;
};

class CameraLab : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (lab::InLabGuest()) lab::LoadModule("vivid");
    }

    CameraLab()
        : client([this](UINT message, WPARAM wParam, LPARAM) {
              if (message != kVideoMessage) return false;
              if (wParam == 0) {
                  ++errors;
                  return true;
              }
              ++frames;
              if (onFrame) onFrame();
              return true;
          }) {}

    bool FramesArrive(int count) {
        const int target = frames + count;
        return PumpUntil([&] { return frames >= target; }, kPatience);
    }
    // Asks for the output format, then plays the dialog's user; false when the dialog did not
    // offer the choice.
    bool SetUpIn(VideoStream& video, DWORD output, const Choice& choice) {
        video.Setup(client.Handle(), kVideoMessage, 0);
        BITMAPINFOHEADER wanted{};
        wanted.biSize = sizeof wanted;
        wanted.biWidth = 320;
        wanted.biHeight = 240;
        wanted.biCompression = output;
        wanted.biBitCount = output == kI420 ? 12 : 24;
        if (!capSetVideoFormat(video.CaptureWindow(), &wanted, sizeof wanted)) return false;
        DialogUser user(choice);
        video.Setup(client.Handle(), kVideoMessage, 1);
        offered = user.formats;
        return user.chosen;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : boxes->Shown())
            texts.push_back(box.text);
        return texts;
    }

    lab::CameraTap tap;
    ScopedRecordingPresenter boxes;
    int frames = 0;
    int errors = 0;
    std::function<void()> onFrame;
    std::vector<std::string> offered;
    ClientWindow client;
};

// Where a frame differs from the one wanted: empty when it does not.
std::string Difference(const BYTE* got, const std::vector<std::uint8_t>& want) {
    std::size_t count = 0, first = 0;
    int largest = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const int d = std::abs(int{got[i]} - int{want[i]});
        if (d == 0) continue;
        if (count++ == 0) first = i;
        largest = std::max(largest, d);
    }
    if (count == 0) return "";
    return std::to_string(count) + " bytes differ, by up to " + std::to_string(largest) +
           "; the first is byte " + std::to_string(first) + ": " + std::to_string(got[first]) +
           " where " + std::to_string(want[first]) + " was wanted";
}

struct Conversion {
    const char* fourcc;
    DWORD output;
};

std::string ConversionName(const testing::TestParamInfo<Conversion>& info) {
    return std::string(info.param.fourcc) + (info.param.output == kI420 ? "ToI420" : "ToRgb");
}

class Conversions : public CameraLab, public testing::WithParamInterface<Conversion> {};

TEST_P(Conversions, EachFrameIsVividsFrameConverted) {
    VideoStream video;
    const Choice choice{GetParam().fourcc, 640, 480};
    ASSERT_TRUE(SetUpIn(video, GetParam().output, choice))
        << "the dialog offers " << testing::PrintToString(offered);
    ASSERT_EQ(video.FormatCode(), GetParam().output);
    ASSERT_EQ(video.FrameWidth(), 640);
    ASSERT_EQ(video.FrameHeight(), 480);
    int checked = 0;
    onFrame = [&] {
        const std::optional<lab::RawFrame> raw = tap.Last();
        ASSERT_TRUE(raw.has_value());
        ASSERT_EQ(FourccText(raw->format.pixelformat), GetParam().fourcc);
        const std::vector<std::uint8_t> want =
            GetParam().output == kI420 ? lab::ToI420(*raw) : lab::ToBottomUpBgr(*raw);
        ASSERT_EQ(video.FrameBytes(), want.size());
        EXPECT_EQ(Difference(video.FrameBuffer(), want), "")
            << "frame " << raw->sequence << " differs from vivid's bytes converted";
        IntelImg image(640, 480);
        EXPECT_GT(video.ConvertToIntelImg(&image), 0);
        ++checked;
    };
    video.Start();
    ASSERT_TRUE(FramesArrive(4));
    video.Stop();
    EXPECT_EQ(checked, frames);
    EXPECT_EQ(errors, 0) << video.StatusText();
    EXPECT_TRUE(Boxes().empty());
}

// vivid's webcam input offers these among its formats; the others it offers (NV21, NV16, the
// RGB and HSV variants, ...) the library does not convert, and its dialog does not list them.
INSTANTIATE_TEST_SUITE_P(Vivid, Conversions,
                         testing::Values(Conversion{"YUYV", BI_RGB}, Conversion{"YUYV", kI420},
                                         Conversion{"UYVY", BI_RGB}, Conversion{"UYVY", kI420},
                                         Conversion{"YVYU", BI_RGB}, Conversion{"YVYU", kI420},
                                         Conversion{"YU12", BI_RGB}, Conversion{"YU12", kI420},
                                         Conversion{"YV12", BI_RGB}, Conversion{"YV12", kI420},
                                         Conversion{"NV12", BI_RGB}, Conversion{"NV12", kI420},
                                         Conversion{"RGB3", BI_RGB}, Conversion{"RGB3", kI420},
                                         Conversion{"BGR3", BI_RGB}, Conversion{"BGR3", kI420},
                                         Conversion{"GREY", BI_RGB}, Conversion{"GREY", kI420}),
                         ConversionName);

class Sizes : public CameraLab, public testing::WithParamInterface<Choice> {};

// Frames come at the period asked for (5 a second), by vivid's own timestamps; a size whose
// frames do not fit the frame buffer streams cut, and the status text says so.
TEST_P(Sizes, YuyvStreamsAtTheGrantedSizeAndRate) {
    const Choice choice = GetParam();
    VideoStream video;
    ASSERT_TRUE(SetUpIn(video, BI_RGB, choice));
    EXPECT_EQ(video.FrameWidth(), static_cast<int>(choice.width));
    EXPECT_EQ(video.FrameHeight(), static_cast<int>(choice.height));
    std::vector<double> stamps;
    onFrame = [&] {
        const timeval t = tap.Last()->timestamp;
        stamps.push_back(t.tv_sec + t.tv_usec / 1e6);
    };
    video.Start();
    ASSERT_TRUE(FramesArrive(6));
    video.Stop();
    const double period = (stamps.back() - stamps.front()) / (stamps.size() - 1);
    EXPECT_NEAR(period, 0.2, 0.04) << "seconds between frames, by vivid's timestamps";
    const DWORD frameBytes = choice.width * choice.height * 3;
    if (frameBytes <= VideoStream::kFrameBufferBytes) {
        EXPECT_EQ(video.FrameBytes(), frameBytes);
        EXPECT_EQ(errors, 0) << video.StatusText();
        return;
    }
    EXPECT_EQ(video.FrameBytes(), VideoStream::kFrameBufferBytes);
    EXPECT_EQ(errors, 1);
    EXPECT_STREQ(video.StatusText(), ("A frame of " + std::to_string(frameBytes) +
                                      " bytes does not fit the frame buffer of 1228800 bytes: "
                                      "only its first 1228800 bytes are kept. Choose a smaller "
                                      "size or format.")
                                         .c_str());
}

INSTANTIATE_TEST_SUITE_P(Vivid, Sizes,
                         testing::Values(Choice{"YUYV", 320, 180}, Choice{"YUYV", 640, 360},
                                         Choice{"YUYV", 640, 480}, Choice{"YUYV", 1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Asked for 320 x 240, vivid's webcam grants the nearest size it has, and the frame record
// says which.
TEST_F(CameraLab, TheGrantedSizeIsTheOneReported) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    EXPECT_EQ(video.FrameWidth(), 320);
    EXPECT_EQ(video.FrameHeight(), 180);
    video.Start();
    ASSERT_TRUE(FramesArrive(1));
    EXPECT_EQ(tap.Last()->format.width, 320u);
    EXPECT_EQ(tap.Last()->format.height, 180u);
}

TEST_F(CameraLab, StopStartAndShutdownWhileStreaming) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    for (int run = 0; run < 3; ++run) {
        video.Start();
        ASSERT_TRUE(FramesArrive(2));
        video.Stop();
    }
    video.Start();
    ASSERT_TRUE(FramesArrive(1));
    onFrame = [&] { video.Shutdown(); };
    ASSERT_TRUE(FramesArrive(1));
    EXPECT_EQ(video.FrameBuffer(), nullptr);
    EXPECT_EQ(errors, 0) << video.StatusText();
    EXPECT_TRUE(Boxes().empty());
    // The camera is free again: another program can stream from it.
    EXPECT_TRUE(PumpUntil(
        [] {
            return lab::Run("v4l2-ctl -d /dev/video0 --stream-mmap --stream-count=1 "
                            ">/dev/null 2>&1") == 0;
        },
        kPatience));
}

// Another process streaming from the camera with plain V4L2 calls, until the object goes.
class OtherProgram {
public:
    OtherProgram() {
        int ready[2], done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(done[1]);
            const char streaming = Stream() ? 1 : 0;
            (void)!write(ready[1], &streaming, 1);
            char end;
            (void)!read(done[0], &end, 1); // until the test closes its end
            _exit(0);
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        pollfd answer{ready[0], POLLIN, 0};
        char streaming = 0;
        streaming_ =
            poll(&answer, 1, 60000) == 1 && read(ready[0], &streaming, 1) == 1 && streaming == 1;
        close(ready[0]);
    }
    ~OtherProgram() {
        if (done_ >= 0) close(done_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Streaming() const { return streaming_; }

private:
    // In the child: the camera's current format, two buffers, streaming on.
    static bool Stream() {
        const int fd = open("/dev/video0", O_RDWR);
        v4l2_requestbuffers request{};
        request.count = 2;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        return fd >= 0 && ioctl(fd, VIDIOC_REQBUFS, &request) == 0 &&
               ioctl(fd, VIDIOC_STREAMON, &type) == 0;
    }

    pid_t pid_ = -1;
    int done_ = -1;
    bool streaming_ = false;
};

TEST_F(CameraLab, ACameraInUseSaysSo) {
    OtherProgram other;
    ASSERT_TRUE(other.Streaming());
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    const std::vector<std::string> shown = Boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(),
              "Unable to alter video setup.\nvivid (/dev/video0) is in use by another program.");
    EXPECT_EQ(frames, 0);
}

// Unbinding the driver from its device is its removal while the device is open (rmmod refuses
// while the device is open); the device comes back for the cases after this one.
TEST_F(CameraLab, TheDriverGoingAwayEndsStreamingWithTheReason) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Start();
    ASSERT_TRUE(FramesArrive(2));
    ASSERT_EQ(lab::Run("echo vivid.0 >/sys/bus/platform/drivers/vivid/unbind"), 0);
    ASSERT_TRUE(PumpUntil([&] { return errors >= 1; }, kPatience)) << "the error callback";
    EXPECT_STREQ(video.StatusText(), "vivid (/dev/video0) is no longer connected.");
    const int handled = frames;
    video.Stop();
    video.Shutdown();
    EXPECT_EQ(frames, handled);
    EXPECT_EQ(lab::Run("echo vivid.0 >/sys/bus/platform/drivers/vivid/bind"), 0);
}

} // namespace

// A camera's frame from the dequeue to the start of the client's handler, over the simulated
// camera at 640 x 480: libv4lconvert's conversion into bottom-up BGR24, the copy into
// VideoStream's frame buffer and the sent notification. Beside it, in the same run, the peer:
// libv4lconvert converting the same kind of frame alone, with nothing around it.
#include <benchmark/benchmark.h>
#include <libv4l-plugin.h>
#include <libv4lconvert.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchPeer.h"
#include "camera/SimulatedCamera.h"
#include "tessak/VideoStream.h"
#include "tessak/platform/v4l2_calls.h"
#include "tessak/platform/windows.h"

namespace {

constexpr UINT kVideoMessage = WM_APP + 9;
constexpr __u32 kWidth = 640, kHeight = 480;
using Clock = std::chrono::steady_clock;

simcam::SimulatedCameras* camera = nullptr;
int handled = 0;
Clock::duration sinceDequeue{};

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kVideoMessage) return DefWindowProcA(window, message, wParam, lParam);
    if (wParam == 1) {
        const Clock::time_point now = Clock::now();
        sinceDequeue = now - camera->LastDequeued()->at;
        ++handled;
        PostMessageA(window, WM_NULL, 0, 0); // GetMessageA returns for posted messages only
    }
    return 0;
}

HWND MakeClient() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &ClientProc;
    windowClass.lpszClassName = "camera bench client";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "camera bench client", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

simcam::CameraModel Model(__u32 fourcc) {
    simcam::CameraModel model;
    model.formats = {{fourcc, "format", {{kWidth, kHeight, {30}}}}};
    return model;
}

// A simulated camera streaming 640 x 480 BGR24 at its own 30 frames per second into the one
// VideoStream of the process, whose handler runs on this thread.
class CameraRun {
public:
    explicit CameraRun(__u32 fourcc) : cameras_({Model(fourcc)}) {
        camera = &cameras_;
        static const HWND client = MakeClient();
        SetTimer(client, 1, 1000, nullptr);
        if (video_.CaptureWindow()) capDriverConnect(video_.CaptureWindow(), 0);
        video_.Setup(client, static_cast<int>(kVideoMessage), 0);
        BITMAPINFOHEADER wanted{};
        wanted.biSize = sizeof wanted;
        wanted.biWidth = kWidth;
        wanted.biHeight = kHeight;
        wanted.biCompression = BI_RGB;
        capSetVideoFormat(video_.CaptureWindow(), &wanted, sizeof wanted);
        video_.Setup(client, static_cast<int>(kVideoMessage), 0);
        CAPTUREPARMS parameters{};
        capCaptureGetSetup(video_.CaptureWindow(), &parameters, sizeof parameters);
        parameters.dwRequestMicroSecPerFrame = 33333; // every frame the camera sends
        capCaptureSetSetup(video_.CaptureWindow(), &parameters, sizeof parameters);
        video_.Start();
    }
    ~CameraRun() {
        video_.Shutdown();
        camera = nullptr;
    }
    // Handles messages in GetMessageA, as a program's message loop does, until the next
    // frame's handler has run; false after ten seconds (a timer's message ends the wait).
    static bool NextFrame() {
        const int target = handled + 1;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        MSG msg;
        while (handled < target && Clock::now() < deadline && GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        return handled >= target;
    }

private:
    simcam::SimulatedCameras cameras_;
    static inline VideoStream video_;
};

void BM_DequeueToHandler(benchmark::State& state, __u32 fourcc) {
    CameraRun run(fourcc);
    for (auto _ : state) {
        if (!CameraRun::NextFrame()) {
            state.SkipWithError("no frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(sinceDequeue).count());
    }
}

// libv4lconvert alone on the simulated camera's frame, as the driver asks it to convert.
class BareConverter {
public:
    explicit BareConverter(__u32 fourcc)
        : cameras_({Model(fourcc)}), calls_(tessak::platform::CurrentV4l2Calls()) {
        fd_ = calls_.open(calls_.context, "/dev/video0", 0);
        data_ = v4lconvert_create_with_dev_ops(fd_, &calls_, &kOps);
        destination_.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        destination_.fmt.pix = {};
        destination_.fmt.pix.width = kWidth;
        destination_.fmt.pix.height = kHeight;
        destination_.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
        v4lconvert_try_format(data_, &destination_, &source_);
        calls_.ioctl(calls_.context, fd_, VIDIOC_S_FMT, &source_);
        std::vector<simcam::Byte> frame = simcam::FrameBytes(fourcc, kWidth, kHeight, 1);
        frame.resize(std::max<std::size_t>(frame.size(), source_.fmt.pix.sizeimage));
        frames_.assign(kBuffers, frame);
        out_.resize(std::size_t{kWidth} * kHeight * 3);
    }
    ~BareConverter() {
        v4lconvert_destroy(data_);
        calls_.close(calls_.context, fd_);
    }
    // The same frame from each of the driver's buffers in turn, as the camera's buffers rotate,
    // so that the frame comes from memory as far from the processor as on the streaming path.
    int Convert() {
        std::vector<simcam::Byte>& frame = frames_[next_++ % kBuffers];
        return v4lconvert_convert(data_, &source_, &destination_, frame.data(),
                                  static_cast<int>(frame.size()), out_.data(),
                                  static_cast<int>(out_.size()));
    }

private:
    static int Ioctl(void* calls, int fd, unsigned long request, void* argument) {
        auto* c = static_cast<tessak::platform::V4l2Calls*>(calls);
        return c->ioctl(c->context, fd, request, argument);
    }
    static constexpr libv4l_dev_ops kOps = {nullptr, nullptr, &Ioctl,  nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    simcam::SimulatedCameras cameras_;
    tessak::platform::V4l2Calls calls_;
    int fd_ = -1;
    v4lconvert_data* data_ = nullptr;
    v4l2_format source_{}, destination_{};
    static constexpr std::size_t kBuffers = 4; // the driver's buffer count
    std::vector<std::vector<simcam::Byte>> frames_;
    std::vector<simcam::Byte> out_;
    std::size_t next_ = 0;
};

void BM_Libv4lconvertAlone(benchmark::State& state, __u32 fourcc) {
    BareConverter converter(fourcc);
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(converter.Convert());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// Each path per camera format, with its peer and the aim: the whole path at most 1.2 times the
// conversion alone.
const bool kRegistered = [] {
    for (const auto& [name, fourcc] :
         {std::pair{"YUYV", V4L2_PIX_FMT_YUYV}, std::pair{"MJPEG", V4L2_PIX_FMT_MJPEG}}) {
        const std::string path = std::string("BM_DequeueToHandler/") + name;
        const std::string alone = std::string("BM_Libv4lconvertAlone/") + name;
        benchmark::RegisterBenchmark(path.c_str(), BM_DequeueToHandler, fourcc)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(alone.c_str(), BM_Libv4lconvertAlone, fourcc)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        tessak::bench::Declare(path + "/" + std::to_string(fourcc) + "/manual_time", "camera",
                               alone + "/" + std::to_string(fourcc) + "/manual_time", 1.2);
    }
    return true;
}();

} // namespace

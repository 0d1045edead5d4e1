// Frames from capture driver 0 (the first camera, or the test pattern when asked for), each
// converted to an image while its notification is handled and queued for Python as an
// (height, width, 3) array of red, green and blue.
#include <deque>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "Arrays.h"
#include "Bindings.h"
#include "Failures.h"
#include "HomeThread.h"
#include "MessagePump.h"
#include "MessageWindow.h"
#include "tessak/VideoStream.h"
#include "tessak/VideoStreamStatus.h"
#include "tessak/platform/cameras.h"
#include "tessak/platform/test_pattern.h"

namespace py = pybind11;
namespace tpl = tessak::platform;

namespace tessak::python {

namespace {

constexpr UINT kVideoMessage = WM_APP + 3;
// A reader that falls behind gets the latest frames, not a growing backlog.
constexpr std::size_t kMaxWaitingFrames = 8;

struct Frame {
    double time;
    int width, height;
    std::vector<std::uint8_t> pixels;
};

class Camera;
Camera* streaming = nullptr; // the camera the video listener serves

void ListenVideo(UINT message, WPARAM wParam, LPARAM lParam);

// The process's one VideoStream and its client window; the capture window the first Setup
// creates is the only one the process gets, so neither is ever destroyed.
struct Video {
    MessageWindow client{&ListenVideo};
    VideoStream stream;
};
Video& TheVideo() {
    CheckHomeThread("camera");
    static auto* video = new Video;
    return *video;
}

struct PatternChoice {
    int width = 320, height = 240;
    std::string format = "rgb";
    bool asFastAsTaken = false;
    DWORD frames = 0;
};

tpl::PatternFormat FormatNamed(const std::string& name) {
    if (name == "rgb") return tpl::PatternFormat::Rgb24;
    if (name == "i420") return tpl::PatternFormat::I420;
    if (name == "yuy2") return tpl::PatternFormat::Yuy2;
    throw py::value_error("test pattern format is rgb, i420 or yuy2");
}

class Camera {
public:
    Camera(std::optional<PatternChoice> pattern, std::optional<std::string> device)
        : pattern_(std::move(pattern)), device_(std::move(device)) {}
    ~Camera() { Close(); }

    void Open();
    void Close();
    py::object Next(double timeout);
    py::tuple Format() const;
    bool Active() const { return streaming == this; }
    std::size_t Dropped() const { return dropped_; }

    void OnFrame();
    void OnError() { error_ = static_cast<const char*>(TheVideo().stream.StatusText()); }

private:
    void Connect(Video& video);

    std::optional<PatternChoice> pattern_;
    std::optional<std::string> device_; // through TESSAK_CAMERA, which the platform reads
    std::deque<Frame> frames_;
    std::string error_;
    std::size_t dropped_ = 0;
};

void ListenVideo(UINT message, WPARAM wParam, LPARAM) {
    if (message != kVideoMessage || !streaming) return;
    if (wParam == 1)
        streaming->OnFrame();
    else
        streaming->OnError();
}

void Camera::OnFrame() {
    VideoStream& stream = TheVideo().stream;
    IntelImg image(stream.FrameWidth(), stream.FrameHeight());
    if (stream.ConvertToIntelImg(&image) <= 0 || image.Width() == 0) return;
    const std::size_t bytes = std::size_t(image.Width()) * std::size_t(image.Height()) * 3;
    const auto* first = reinterpret_cast<const std::uint8_t*>(&image(0, 0));
    if (frames_.size() == kMaxWaitingFrames) {
        frames_.pop_front();
        ++dropped_;
    }
    frames_.push_back({Now(), image.Width(), image.Height(), {first, first + bytes}});
}

// Driver 0 of a capture window connected from now on is the test pattern or the camera; the
// library's window is connected once, so a later camera connects it again.
void Camera::Connect(Video& video) {
    if (pattern_) {
        tpl::TestPatternSetup setup;
        setup.size = {pattern_->width, pattern_->height, FormatNamed(pattern_->format)};
        setup.pacing =
            pattern_->asFastAsTaken ? tpl::Pacing::AsFastAsTaken : tpl::Pacing::RequestedPeriod;
        setup.frameCount = pattern_->frames;
        tpl::UseTestPattern(setup);
    } else {
        tpl::UseSystemDrivers();
    }
    const HWND window = video.stream.CaptureWindow();
    if (IsWindow(window)) {
        capDriverDisconnect(window);
        capDriverConnect(window, 0);
    }
}

void Camera::Open() {
    Video& video = TheVideo();
    if (streaming && streaming != this)
        throw DeviceFailure("tessak: another camera is open (one streams at a time)");
    Close();
    CaughtBoxes boxes;
    {
        // The test pattern is driver 0 whatever camera the environment chooses.
        ScopedEnvironment choice("TESSAK_CAMERA", pattern_ ? std::string() : device_);
        Connect(video);
        video.stream.Setup(video.client.Handle(), static_cast<int>(kVideoMessage), 0);
    }
    if (boxes.Text().empty()) video.stream.Start();
    if (!boxes.Text().empty()) {
        video.stream.Shutdown();
        throw DeviceFailure(boxes.Text());
    }
    frames_.clear();
    error_.clear();
    streaming = this;
}

void Camera::Close() {
    if (streaming != this) return;
    TheVideo().stream.Shutdown();
    streaming = nullptr;
}

// A driver error, or streaming that ended by itself (the camera gone), ends the wait; once the
// frames taken before are read, the failure is raised with the library's words.
py::object Camera::Next(double timeout) {
    const VideoStream& stream = TheVideo().stream;
    if (frames_.empty() && Active())
        WaitFor([&] { return !frames_.empty() || !error_.empty() || !StatusOf(stream).running; },
                timeout);
    if (frames_.empty() && error_.empty() && Active() && !StatusOf(stream).running)
        error_ = StatusOf(stream).failure;
    if (frames_.empty() && !error_.empty()) throw DeviceFailure(std::exchange(error_, {}));
    if (frames_.empty()) return py::none();
    Frame frame = std::move(frames_.front());
    frames_.pop_front();
    return py::make_tuple(frame.time,
                          ToArray(std::move(frame.pixels), {frame.height, frame.width, 3}));
}

py::tuple Camera::Format() const {
    const VideoStream& stream = TheVideo().stream;
    const DWORD code = stream.FormatCode();
    const std::string name = code == VideoStream::kFormatRgb ? "RGB" : tpl::FourccText(code);
    return py::make_tuple(stream.FrameWidth(), stream.FrameHeight(), name, stream.BitCount());
}

py::list ListCameras() {
    py::list cameras;
    const tpl::CameraList list = tpl::ListCameras();
    for (const auto& camera : list.cameras)
        cameras.append(py::make_tuple(camera.path, camera.name, camera.driver, camera.problem));
    return cameras;
}

} // namespace

void StopCamera() {
    if (streaming) streaming->Close();
}

void BindCamera(py::module_& m) {
    py::class_<PatternChoice>(m, "_PatternChoice")
        .def(py::init<>())
        .def_readwrite("width", &PatternChoice::width)
        .def_readwrite("height", &PatternChoice::height)
        .def_readwrite("format", &PatternChoice::format)
        .def_readwrite("as_fast_as_taken", &PatternChoice::asFastAsTaken)
        .def_readwrite("frames", &PatternChoice::frames);
    py::class_<Camera>(m, "_Camera", "Frames from capture driver 0.")
        .def(py::init<std::optional<PatternChoice>, std::optional<std::string>>(),
             py::arg("pattern"), py::arg("device"))
        .def("open", &Camera::Open, "Connects the driver and starts streaming.")
        .def("close", &Camera::Close, "Stops streaming and disconnects the driver.")
        .def("next", &Camera::Next, py::arg("timeout"),
             "The next frame as (arrival time, uint8 array of shape (height, width, 3)), waiting "
             "up to `timeout` seconds (negative: for ever); None when none came.")
        .def_property_readonly("format", &Camera::Format,
                               "(width, height, format name, bits per pixel) the driver granted.")
        .def_property_readonly("active", &Camera::Active)
        .def_property_readonly("dropped", &Camera::Dropped);
    m.def("_cameras", &ListCameras);
}

} // namespace tessak::python

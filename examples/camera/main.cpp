// camera: captures frames from capture driver 0 (the first camera, or the test pattern when
// asked for), converts each one to an IntelImg while its notification is handled, and writes
// the last frame, its gradient magnitude and a fixed filter of it as PNG files. `camera --list`
// lists the cameras with their formats, sizes and frame rates.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "CameraList.h"
#include "Guarded.h"
#include "OutputFolder.h"
#include "ParseNumber.h"
#include "tessak/IntelImg.h"
#include "tessak/IntelImgPng.h"
#include "tessak/IntelImgYuv.h"
#include "tessak/VideoStream.h"
#include "tessak/VideoStreamStatus.h"
#include "tessak/platform/test_pattern.h"
#include "tessak/platform/windows.h"

namespace {

constexpr UINT kVideoMessage = WM_APP + 1;
// Over two days at 5 frames per second.
constexpr int kMostFrames = 1000000;

struct Options {
    int frames = 25;
    std::string out = ".";
    std::string device; // TESSAK_CAMERA's value to set, or empty
    IplFilter filter = IPL_SOBEL_3x3_V;
    std::string filterName = "sobel";
    bool testPattern = false;
    bool show = false;
    bool list = false;
};

struct NamedFilter {
    const char* name;
    IplFilter filter;
};
constexpr NamedFilter kFilters[] = {
    {"prewitt", IPL_PREWITT_3x3_V}, {"sobel", IPL_SOBEL_3x3_V}, {"laplacian", IPL_LAPLACIAN_3x3},
    {"gaussian", IPL_GAUSSIAN_5x5}, {"hipass", IPL_HIPASS_3x3}, {"sharpen", IPL_SHARPEN_3x3},
};

void Usage(FILE* to) {
    std::fprintf(
        to,
        "usage: camera [--frames N] [--out DIR] [--filter NAME] [--device D] [--test-pattern]\n"
        "              [--show]\n"
        "       camera --list\n"
        "\n"
        "Captures N frames (default 25, at most 1000000) from the first camera, asking it for\n"
        "320 x 240 at 5 frames per second (a camera may grant another size: the size it\n"
        "streams is printed), converts each to an image, and writes the last frame, its\n"
        "gradient magnitude and a fixed filter of it to DIR (default ., made if missing) as\n"
        "frame.png, gradient.png and filter.png. Prints the frames per second.\n"
        "\n"
        "  --filter NAME    prewitt, sobel (default), laplacian, gaussian, hipass, sharpen\n"
        "  --device D       the camera, by its number in --list, its node (/dev/video2) or its\n"
        "                   name (sets TESSAK_CAMERA; never another camera in its place)\n"
        "  --test-pattern   capture the test pattern (moving colour bars) instead of a camera\n"
        "  --show           show the live preview while capturing (on the X display\n"
        "                   when DISPLAY is set)\n"
        "  --list           list the cameras with their formats, sizes and frame rates\n");
}

// Applies one option that takes a value; false when the value is not acceptable.
bool ApplyValue(const std::string& name, const std::string& value, Options& options) {
    if (name == "--frames")
        return cli::ParseNumber(std::string_view(value), 1, kMostFrames, &options.frames);
    if (name == "--device") return !(options.device = value).empty();
    if (name == "--out") return !(options.out = value).empty();
    const auto* found = std::find_if(std::begin(kFilters), std::end(kFilters),
                                     [&](const NamedFilter& f) { return value == f.name; });
    if (found == std::end(kFilters)) return false;
    options.filterName = value;
    options.filter = found->filter;
    return true;
}

// The options, or false with the reason in *error.
bool Parse(int argc, char** argv, Options& options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (arg == "--frames" || arg == "--device" || arg == "--out" || arg == "--filter") {
            if (i + 1 >= argc) return (*error = arg + " needs a value"), false;
            if (!ApplyValue(arg, argv[++i], options))
                return (*error = "bad value in '" + arg + " " + argv[i] + "'"), false;
        } else if (arg == "--test-pattern") {
            options.testPattern = true;
        } else if (arg == "--show") {
            options.show = true;
        } else if (arg == "--list") {
            options.list = true;
        } else {
            return (*error = "unknown option '" + arg + "'"), false;
        }
    }
    if (!options.device.empty() && options.testPattern)
        return (*error = "--device chooses a camera, and --test-pattern the test pattern"), false;
    return true;
}

// The frames as they arrive: each is converted while its notification is handled, the only
// time the frame buffer is sure to hold one whole frame.
struct Capture {
    VideoStream video;
    IntelImg frame;
    int wanted = 0;
    int frames = 0;
    int converted = 0;
    std::chrono::steady_clock::time_point first, last;
};
Capture* capture = nullptr;

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kVideoMessage || !capture)
        return DefWindowProcA(window, message, wParam, lParam);
    if (wParam == 1) {
        // The last frame wanted ends streaming from its own handler, so no frame follows it.
        if (capture->frames == capture->wanted) return 0;
        capture->last = std::chrono::steady_clock::now();
        if (capture->frames++ == 0) capture->first = capture->last;
        capture->converted += capture->video.ConvertToIntelImg(&capture->frame) > 0;
        if (capture->frames == capture->wanted) capture->video.Stop();
    } else {
        std::fprintf(stderr, "camera: %s\n", static_cast<const char*>(capture->video.StatusText()));
    }
    return 0;
}

HWND MakeWindow(const char* title, int width, int height) {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &ClientProc;
        windowClass.lpszClassName = "camera example";
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
    return CreateWindowExA(0, "camera example", title, WS_POPUP, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

// The rate between the first frame and the last, as the driver delivered them.
double FramesPerSecond(const Capture& state) {
    const double seconds = std::chrono::duration<double>(state.last - state.first).count();
    return state.frames > 1 && seconds > 0 ? (state.frames - 1) / seconds : 0.0;
}

// What streams: "320 x 240 I420, 5.0 frames per second".
std::string StreamLine(const Capture& state) {
    char line[96];
    std::snprintf(line, sizeof line, "%d x %d %s, %.1f frames per second", state.video.FrameWidth(),
                  state.video.FrameHeight(),
                  state.video.FormatCode() == VideoStream::kFormatI420 ? "I420" : "RGB",
                  FramesPerSecond(state));
    return line;
}

// With --show the example's own window stands under the preview and says what streams.
void ShowStream(HWND window, const Capture& state) {
    if (!IsWindowVisible(window)) {
        SetWindowPos(window, HWND_TOP, 0, state.video.FrameHeight(), state.video.FrameWidth(), 22,
                     SWP_NOACTIVATE);
        ShowWindow(window, SW_SHOWNA);
    }
    HDC dc = GetDC(window);
    RECT all{};
    GetClientRect(window, &all);
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    SetBkMode(dc, TRANSPARENT);
    all.left += 4;
    DrawTextA(dc, StreamLine(state).c_str(), -1, &all, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ReleaseDC(window, dc);
}

// Runs the message loop until enough frames have come, streaming has ended (the camera is
// gone) or nothing has come for ten seconds; a `status` window is told what streams as frames
// arrive.
bool CaptureFrames(int wanted, HWND status) {
    auto lastProgress = std::chrono::steady_clock::now();
    int seen = 0;
    MSG msg;
    while (capture->frames < wanted) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (capture->frames < wanted && !tessak::StatusOf(capture->video).running) return false;
        if (capture->frames != seen) {
            seen = capture->frames;
            lastProgress = std::chrono::steady_clock::now();
            if (status) ShowStream(status, *capture);
        }
        if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(10))
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
    }
    return true;
}

std::string SourceName(const VideoStream& video) {
    char name[256] = {};
    capDriverGetName(video.CaptureWindow(), name, sizeof name);
    return name;
}

int Clamp(float v) {
    return std::clamp(static_cast<int>(v), 0, 255);
}

// The gradient magnitude of the picture's brightness: luma where the frame was I420, the
// channels' mean where it was RGB. The image's border rows and columns stay black.
IntelImg Gradient(const IntelImg& frame, bool luma) {
    IntelImg out(frame.Width(), frame.Height());
    for (int y = 1; y + 1 < frame.Height(); ++y) {
        for (int x = 1; x + 1 < frame.Width(); ++x) {
            const float m = luma ? frame.RMag(x, y)
                                 : (frame.RMag(x, y) + frame.GMag(x, y) + frame.BMag(x, y)) / 3;
            const BYTE v = static_cast<BYTE>(Clamp(m));
            out(x, y) = {v, v, v};
        }
    }
    return out;
}

bool WritePng(const IntelImg& image, const std::string& path) {
    std::string error;
    if (tessak::WritePng(path, image, error)) return true;
    std::fprintf(stderr, "camera: %s\n", error.c_str());
    return false;
}

// The frame in red, green and blue: an I420 frame's image holds Y, U and V in their places.
IntelImg Colours(const IntelImg& frame, bool yuv) {
    IntelImg rgb(frame);
    if (yuv) tessak::YuvImageToRgb(rgb);
    return rgb;
}

// The gradient is taken from the frame as captured (luma alone, for I420); the picture and its
// filter are written in colour.
bool WritePictures(const IntelImg& frame, bool yuv, const Options& options) {
    const IntelImg picture = Colours(frame, yuv);
    IntelImg filtered;
    filtered.FixedFilter(picture, options.filter);
    const std::filesystem::path out(options.out);
    const bool written = WritePng(picture, (out / "frame.png").string()) &&
                         WritePng(Gradient(frame, yuv), (out / "gradient.png").string()) &&
                         WritePng(filtered, (out / "filter.png").string());
    if (!written) {
        std::fprintf(stderr, "camera: could not write the PNG files to %s\n", options.out.c_str());
        return false;
    }
    std::printf("camera: wrote frame.png, gradient.png and filter.png (%s) to %s\n",
                options.filterName.c_str(), options.out.c_str());
    return true;
}

// Captures the frames and writes the pictures; the exit status.
int CaptureAndWrite(const Options& options, HWND client) {
    Capture state;
    state.wanted = options.frames;
    capture = &state;
    // A Setup that fails has shown why in its message box, and the status holds that text.
    state.video.Setup(client, static_cast<int>(kVideoMessage), 0);
    if (!state.video.FrameBuffer()) {
        std::fprintf(stderr,
                     "camera: %s\ncamera: nothing to capture from; --test-pattern "
                     "captures the test pattern instead\n",
                     tessak::StatusOf(state.video).failure.c_str());
        return 1;
    }
    const bool yuv = state.video.FormatCode() == VideoStream::kFormatI420;
    state.frame.Iopen(state.video.FrameWidth(), state.video.FrameHeight());
    std::printf("camera: streaming from %s, %d x %d, %s\n", SourceName(state.video).c_str(),
                state.video.FrameWidth(), state.video.FrameHeight(), yuv ? "I420" : "RGB");

    if (options.show) state.video.Show();
    state.video.Start();
    if (!tessak::StatusOf(state.video).running) {
        std::fprintf(stderr, "camera: %s\n", tessak::StatusOf(state.video).failure.c_str());
        return 1;
    }
    const bool complete = CaptureFrames(options.frames, options.show ? client : nullptr);
    state.video.Shutdown();
    capture = nullptr;
    std::printf("camera: %d frames, %.1f frames per second\n", state.frames,
                FramesPerSecond(state));
    if (!complete || state.converted == 0) {
        const std::string failure = tessak::StatusOf(state.video).failure;
        std::fprintf(stderr, "camera: no frames could be converted%s%s\n",
                     failure.empty() ? "" : ": ", failure.c_str());
        return 1;
    }
    return WritePictures(state.frame, yuv, options) ? 0 : 1;
}

int Run(const Options& options) {
    std::string error;
    if (!cli::MakeOutputFolder(options.out, &error)) {
        std::fprintf(stderr, "camera: %s\n", error.c_str());
        return 1;
    }
    if (options.testPattern) tessak::platform::UseTestPattern({});
    const HWND client = MakeWindow("camera", 1, 1);
    const int status = CaptureAndWrite(options, client);
    capture = nullptr;
    DestroyWindow(client); // and the capture window it owns
    return status;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, &error)) {
        std::fprintf(stderr, "camera: %s\n\n", error.c_str());
        Usage(stderr);
        return 2;
    }
    if (!options.device.empty()) setenv("TESSAK_CAMERA", options.device.c_str(), 1);
    if (options.list) {
        std::fputs(DescribeCameras(tessak::platform::ListCameras()).c_str(), stdout);
        return 0;
    }
    return cli::Guarded("camera", [&] { return Run(options); });
}

// Takes one frame from the first camera and writes its gradient magnitude as a PNG file.
//   gradient_png [--test-pattern] [OUT.png]
// --test-pattern takes the frame from the moving colour bars of the test pattern instead.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tessak/IntelImgPng.h"
#include "tessak/VideoStream.h"
#include "tessak/VideoStreamStatus.h"
#include "tessak/platform/test_pattern.h"

constexpr UINT kVideoMessage = WM_APP + 1;

VideoStream* video = nullptr;
IntelImg frame;
bool taken = false;

// The frame is converted while its message is handled, the one time it is sure to be whole.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kVideoMessage) return DefWindowProcA(window, message, wParam, lParam);
    if (wParam == 1 && !taken) {
        taken = video->ConvertToIntelImg(&frame) > 0;
        if (taken) video->Stop();
    }
    return 0;
}

// The gradient magnitude of the brightness (the channels' mean); the border stays black.
IntelImg Gradient(const IntelImg& image) {
    IntelImg out(image.Width(), image.Height());
    for (int y = 1; y + 1 < image.Height(); ++y)
        for (int x = 1; x + 1 < image.Width(); ++x) {
            const float m = (image.RMag(x, y) + image.GMag(x, y) + image.BMag(x, y)) / 3;
            const auto v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(m), 0, 255));
            out(x, y) = {v, v, v};
        }
    return out;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "gradient_png: %s\n", text.c_str());
    return 1;
}

// Streams until one frame has been taken, and writes its gradient.
int TakeFrame(HWND window, const std::string& out) {
    VideoStream stream;
    video = &stream;
    stream.Setup(window, static_cast<int>(kVideoMessage), 0);
    if (!tessak::StatusOf(stream).failure.empty()) return Fail(tessak::StatusOf(stream).failure);
    stream.Start();
    frame.Iopen(stream.FrameWidth(), stream.FrameHeight());
    MSG msg;
    while (!taken && tessak::StatusOf(stream).running) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (!taken) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    stream.Shutdown();
    if (!taken) return Fail(tessak::StatusOf(stream).failure);
    std::printf("took a %d x %d frame\n", frame.Width(), frame.Height());
    std::string error;
    if (!tessak::WritePng(out, Gradient(frame), error)) return Fail(error);
    std::printf("wrote its gradient magnitude to %s\n", out.c_str());
    return 0;
}

int main(int argc, char** argv) {
    const bool pattern = argc > 1 && std::strcmp(argv[1], "--test-pattern") == 0;
    const std::string out = argc > 1 + pattern ? argv[1 + pattern] : "gradient.png";
    if (pattern)
        tessak::platform::UseTestPattern({{320, 240, tessak::platform::PatternFormat::Rgb24}});
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = "gradient_png";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "gradient_png", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr);
    const int status = TakeFrame(window, out);
    DestroyWindow(window); // and the capture window it owns
    return status;
}

// The C++ library's results on given inputs, which the Python module's tests compare with its
// own results on the same inputs:
//   python-reference image W H IN.rgb OUT_DIR           each derivative member at every pixel
//                                                       one away from the edges, each fixed filter
//   python-reference audio IN.s16 BLOCK COUNT OUT.f32   COUNT samples of SoundStream's blocks from
//                                                       a virtual device speaking IN
//   python-reference camera W H FORMAT FRAMES OUT.rgb   FRAMES test-pattern frames as images
//   python-reference chart IN.f32 HEIGHT WIDTH OUT.png  a strip chart plotted with each value
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tessak/IntelImg.h"
#include "tessak/ScrollingWindow.h"
#include "tessak/SoundStream.h"
#include "tessak/VideoStream.h"
#include "tessak/platform/test_pattern.h"
#include "tessak/platform/virtual_audio.h"

namespace tp = tessak::platform;

namespace {

std::vector<char> ReadFile(const char* path) {
    // Binary mode keeps every byte as stored, without line-end translation. A file that cannot be
    // opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the values' raw bytes in the machine's own byte order with no header, so the reader must
// already know the element type and the shape.
template <class T>
void WriteFile(const std::string& path, const std::vector<T>& values) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(T)));
}

// Writes row by row, with the R, G and B results side by side for each pixel. Leaving out a
// one-pixel border, a 4 × 3 image gives 2 × 1 × 3 = 6 values; a side below 3 gives an empty file.
// T is deduced from the member pointers, so all three must return the same type.
template <class T>
void WriteInterior(const std::string& path, const IntelImg& image, T (IntelImg::*r)(int, int) const,
                   T (IntelImg::*g)(int, int) const, T (IntelImg::*b)(int, int) const) {
    std::vector<T> values;
    for (int y = 1; y < image.Height() - 1; ++y)
        for (int x = 1; x < image.Width() - 1; ++x)
            for (auto member : {r, g, b})
                values.push_back((image.*member)(x, y));
    WriteFile(path, values);
}

int Image(int w, int h, const char* in, const std::string& out) {
    const std::vector<char> bytes = ReadFile(in);
    IntelImg image(w, h);
    // The input must be exactly three bytes per pixel; any other length ends the run with status 1
    // before a file is written.
    if (bytes.size() != std::size_t(w) * std::size_t(h) * 3) return 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are packed without padding: in an image 4 wide, pixel (1, 2) starts at byte (2
            // * 4 + 1) * 3 = 27.
            const char* p = &bytes[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            image(x, y) = {std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2])};
        }
// The name must be a string literal, since it is joined to "/" by literal concatenation. Dx
// becomes RDx, GDx and BDx by token pasting.
#define TESSAK_WRITE(name, member)                                                                 \
    WriteInterior(out + "/" name, image, &IntelImg::R##member, &IntelImg::G##member,               \
                  &IntelImg::B##member)
    TESSAK_WRITE("dx", Dx);
    TESSAK_WRITE("dy", Dy);
    TESSAK_WRITE("dxx", Dxx);
    TESSAK_WRITE("dyy", Dyy);
    TESSAK_WRITE("dxy", Dxy);
    TESSAK_WRITE("laplacian", Lap);
    TESSAK_WRITE("magnitude", Mag);
    TESSAK_WRITE("magnitude_squared", MagSqr);
#undef TESSAK_WRITE
    // Walks the enumerators by number, so the filters between these two must stay consecutive. The
    // number also ends the output's file name.
    for (int filter = IPL_PREWITT_3x3_V; filter <= IPL_SHARPEN_3x3; ++filter) {
        IntelImg filtered;
        filtered.FixedFilter(image, static_cast<IplFilter>(filter));
        // Reads the whole picture, edges included, as one run of w * h * 3 bytes, which relies on
        // pixels being contiguous and three bytes each.
        const auto* first = reinterpret_cast<const std::uint8_t*>(&filtered(0, 0));
        WriteFile(out + "/filter" + std::to_string(filter),
                  std::vector<std::uint8_t>(first, first + std::size_t(w) * std::size_t(h) * 3));
    }
    return 0;
}

// Samples and frames reach this window as the library sends them.
struct Collector {
    std::vector<float> samples;
    std::size_t wanted = 0;
    VideoStream* video = nullptr;
    std::vector<std::uint8_t> frames;
    int framesWanted = 0, framesTaken = 0;
};
// Global because the window procedure has no other route to its caller's state. Audio and Camera
// fill in their targets before running the message loop.
Collector collector;

LRESULT CALLBACK Collect(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 2) {
        // The message carries the samples' address in wParam and their count in lParam.
        const auto* x = reinterpret_cast<const float*>(wParam);
        collector.samples.insert(collector.samples.end(), x, x + lParam);
        // Blocks are appended whole, so the total can pass the target: with blocks of 256 and 1000
        // wanted, the loop ends at 1024 and Audio cuts the rest.
        if (collector.samples.size() >= collector.wanted) PostQuitMessage(0);
        return 0;
    }
    if (message == WM_APP + 3 && wParam == 1 && collector.framesTaken < collector.framesWanted) {
        VideoStream& video = *collector.video;
        IntelImg image(video.FrameWidth(), video.FrameHeight());
        // A frame that fails to convert is not counted, so the loop waits for another.
        if (video.ConvertToIntelImg(&image) <= 0) return 0;
        const auto* first = reinterpret_cast<const std::uint8_t*>(&image(0, 0));
        collector.frames.insert(collector.frames.end(), first,
                                first +
                                    std::size_t(image.Width()) * std::size_t(image.Height()) * 3);
        if (++collector.framesTaken == collector.framesWanted) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CollectorWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Collect;
    windowClass.lpszClassName = "python reference";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "python reference", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
}

void RunMessages() {
    MSG msg;
    // GetMessageA returns 0 on WM_QUIT, which Collect posts once it has enough; that is what ends
    // the loop.
    while (GetMessageA(&msg, nullptr, 0, 0))
        DispatchMessageA(&msg);
}

int Audio(const char* in, int block, std::size_t count, const char* out) {
    const std::vector<char> bytes = ReadFile(in);
    // Two bytes make a sample, and an odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
    tp::InstallVirtualWaveIn(
        {"reference", {}, tp::GivenSamples{samples}, tp::WavePacing::Immediate});
    const HWND window = CollectorWindow();
    collector.wanted = count;
    SoundStream sound;
    sound.StreamTo(window, WM_APP + 1, WM_APP + 2, block);
    sound.Start();
    RunMessages();
    sound.Stop();
    collector.samples.resize(count);
    WriteFile(out, collector.samples);
    return 0;
}

int Camera(int w, int h, const std::string& format, int frames, const char* out) {
    tp::TestPatternSetup setup;
    // Any format other than "i420" selects RGB24.
    setup.size = {w, h, format == "i420" ? tp::PatternFormat::I420 : tp::PatternFormat::Rgb24};
    setup.pacing = tp::Pacing::AsFastAsTaken;
    tp::UseTestPattern(setup);
    const HWND window = CollectorWindow();
    VideoStream video;
    // Collect dereferences this pointer, so it must be set before messages are dispatched.
    collector.video = &video;
    collector.framesWanted = frames;
    video.Setup(window, WM_APP + 3, 0);
    video.Start();
    RunMessages();
    video.Shutdown();
    WriteFile(out, collector.frames);
    return 0;
}

int Chart(const char* in, int height, int width, const char* out) {
    const std::vector<char> bytes = ReadFile(in);
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    ScrollingWindow chart;
    // The size given here is the window's outer size, borders included.
    chart.Set("reference", height, width);
    chart.Open();
    for (float v : values)
        chart.Plot(v, RGB(0, 255, 0), RGB(0, 0, 0));
    return SaveWindowSurfacePng(chart.GetSafeHwnd(), out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // argc counts the program name, so image with its four arguments makes 6. A wrong mode or
    // count falls through to the usage line and status 2.
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "image" && argc == 6)
        return Image(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    if (what == "audio" && argc == 6)
        return Audio(argv[2], std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10), argv[5]);
    if (what == "camera" && argc == 7)
        return Camera(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], std::atoi(argv[5]), argv[6]);
    if (what == "chart" && argc == 6)
        return Chart(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    std::fprintf(stderr, "usage: python-reference image|audio|camera|chart ...\n");
    return 2;
}

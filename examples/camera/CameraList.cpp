/*
 * Builds the listing from the top down as one string: a camera without a problem appends its
 * formats, a format its sizes and a size its intervals, each level indented one tab deeper. The
 * helpers for these levels return whole lines with their newlines, so callers only concatenate.
 * The text depends on the given list alone; no device is queried here.
 */
#include "CameraList.h"

#include <cstdio>

using namespace tessak::platform;

namespace {

std::string Printed(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

double Seconds(const CameraInterval& i) {
    // The cast keeps the division from truncating: 1/5 gives 0.2, not 0. A zero denominator gives
    // 0, which Interval prints as 0 fps instead of dividing by it.
    return i.denominator ? double(i.numerator) / i.denominator : 0;
}

std::string Interval(const CameraInterval& i) {
    const double s = Seconds(i);
    return Printed("%.3fs (%.3f fps)", s, s > 0 ? 1 / s : 0);
}

std::string Intervals(const CameraFrameSize& size) {
    // A range needs exactly two entries, its ends; with another count the entries are listed one
    // by one as discrete.
    if (size.intervalRange && size.intervals.size() == 2) {
        return "\t\t\tInterval: Stepwise " + Interval(size.intervals[0]) + " - " +
               Interval(size.intervals[1]) + "\n";
    }
    std::string text;
    for (const CameraInterval& i : size.intervals)
        text += "\t\t\tInterval: Discrete " + Interval(i) + "\n";
    return text;
}

std::string Size(const CameraFrameSize& s) {
    const auto wxh = [](UINT w, UINT h) { return std::to_string(w) + "x" + std::to_string(h); };
    // A maxWidth of 0 marks a single size, whose maximum and step fields are not read.
    if (s.maxWidth == 0) return "\t\tSize: Discrete " + wxh(s.width, s.height) + "\n";
    return "\t\tSize: Stepwise " + wxh(s.width, s.height) + " - " + wxh(s.maxWidth, s.maxHeight) +
           " with step " + std::to_string(s.stepWidth) + "/" + std::to_string(s.stepHeight) + "\n";
}

std::string Format(std::size_t index, const CameraFormat& f) {
    std::string text = "\t[" + std::to_string(index) + "]: '" + FourccText(f.fourcc) + "' (" +
                       f.description + (f.compressed ? ", compressed" : "") + ")\n";
    for (const CameraFrameSize& size : f.sizes)
        text += Size(size) + Intervals(size);
    return text;
}

// "Camera 1: /dev/video2: vivid": the number that TESSAK_CAMERA and --device take.
std::string Camera(std::size_t number, const CameraInfo& camera) {
    const std::string head = "Camera " + std::to_string(number) + ": " + camera.path + ": ";
    // A camera with a problem still gets its line, so the numbers of those after it do not shift.
    if (!camera.problem.empty()) return head + camera.problem + "\n";
    std::string text =
        head + camera.name + "\n\tDriver: " + camera.driver + "\n\tBus: " + camera.bus + "\n";
    for (std::size_t i = 0; i < camera.formats.size(); ++i)
        text += Format(i, camera.formats[i]);
    return text;
}

} // namespace

std::string DescribeCameras(const CameraList& list) {
    if (list.cameras.empty()) return list.problem + "\n";
    std::string text;
    // Numbers count from 0 in list order, and a blank line separates cameras.
    for (std::size_t i = 0; i < list.cameras.size(); ++i)
        text += (i ? "\n" : "") + Camera(i, list.cameras[i]);
    return text;
}

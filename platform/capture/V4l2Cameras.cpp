/*
 * Probes the V4L2 nodes, reads the formats, sizes and intervals of those that may be cameras, and
 * words the reasons why one cannot be used. ProbeNodes opens each node briefly and records either
 * the open error or the capabilities; ListCameras filters those probes, opens the remaining nodes
 * again and fills in their details. Formats are read as a nest of enumerations, intervals within
 * sizes within formats, all run by one index loop. One copy of the call table serves a whole
 * listing.
 */
#include "capture/V4l2Cameras.h"

#include <cerrno>
#include <cstring>

namespace tessak::platform {
namespace {

// Walks one enumeration request from index 0 until the device says there is no more.
template <class Entry, class Take>
void Enumerate(const V4l2Node& node, unsigned long request, Entry entry, Take take) {
    // Any error ends the walk, not just the one that marks the end of the list, so a request the
    // device does not support yields an empty list.
    for (entry.index = 0; node.Ioctl(request, &entry) == 0; ++entry.index) {
        if (!take(entry)) return;
    }
}

CameraInterval IntervalOf(const v4l2_fract& f) {
    return {f.numerator, f.denominator};
}

void EnumerateIntervals(const V4l2Node& node, DWORD fourcc, CameraFrameSize& size) {
    v4l2_frmivalenum entry{};
    entry.pixel_format = fourcc;
    entry.width = size.width;
    entry.height = size.height;
    Enumerate(node, VIDIOC_ENUM_FRAMEINTERVALS, entry, [&](const v4l2_frmivalenum& e) {
        if (e.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            size.intervals.push_back(IntervalOf(e.discrete));
            return true;
        }
        // A stepwise or continuous range comes as a single entry, so its two ends replace the list
        // and the walk stops.
        size.intervals = {IntervalOf(e.stepwise.min), IntervalOf(e.stepwise.max)};
        size.intervalRange = true;
        return false;
    });
}

// A discrete size sets only width and height and leaves the maximum and step fields at their
// defaults; a range puts its minimum in width and height.
CameraFrameSize SizeOf(const v4l2_frmsizeenum& e) {
    CameraFrameSize size;
    if (e.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        size.width = e.discrete.width;
        size.height = e.discrete.height;
        return size;
    }
    size.width = e.stepwise.min_width;
    size.height = e.stepwise.min_height;
    size.maxWidth = e.stepwise.max_width;
    size.maxHeight = e.stepwise.max_height;
    size.stepWidth = e.stepwise.step_width;
    size.stepHeight = e.stepwise.step_height;
    return size;
}

void EnumerateSizes(const V4l2Node& node, CameraFormat& format) {
    v4l2_frmsizeenum entry{};
    entry.pixel_format = format.fourcc;
    Enumerate(node, VIDIOC_ENUM_FRAMESIZES, entry, [&](const v4l2_frmsizeenum& e) {
        format.sizes.push_back(SizeOf(e));
        // For a size range, the intervals are those of its smallest size, because SizeOf stores
        // the minimum in width and height. The reference to back() stays valid, as nothing is
        // added to sizes during the call.
        EnumerateIntervals(node, format.fourcc, format.sizes.back());
        return e.type == V4L2_FRMSIZE_TYPE_DISCRETE;
    });
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last word is joined with "and", the ones between with commas: three words give "a, b
        // and c", two give "a and b".
        if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}

} // namespace

bool NodeProbe::IsCamera() const {
    const __u32 caps = NodeCapabilities(cap);
    return openError == 0 && (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

std::vector<NodeProbe> ProbeNodes(const V4l2Calls& calls) {
    std::vector<NodeProbe> probes;
    for (const std::string& path : calls.nodes(calls.context)) {
        V4l2Node node(calls, path);
        // Only a node that has vanished is dropped. One that fails to open for another reason is
        // kept with its error, so that it still takes a driver number.
        if (!node.IsOpen() && node.OpenError() == ENOENT) continue; // gone meanwhile
        NodeProbe probe{path, node.OpenError(), {}};
        // A failed query leaves an empty capability set, so nothing half filled in is taken for an
        // answer.
        if (node.IsOpen() && node.Ioctl(VIDIOC_QUERYCAP, &probe.cap) != 0) probe.cap = {};
        probes.push_back(probe);
    }
    return probes;
}

std::vector<CameraFormat> EnumerateFormats(const V4l2Node& node) {
    std::vector<CameraFormat> formats;
    v4l2_fmtdesc entry{};
    entry.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Enumerate(node, VIDIOC_ENUM_FMT, entry, [&](const v4l2_fmtdesc& e) {
        CameraFormat format;
        format.fourcc = e.pixelformat;
        format.description = FieldText(e.description, sizeof e.description);
        format.compressed = (e.flags & V4L2_FMT_FLAG_COMPRESSED) != 0;
        EnumerateSizes(node, format);
        formats.push_back(std::move(format));
        return true;
    });
    return formats;
}

void DescribeNode(const v4l2_capability& cap, CameraInfo& info) {
    info.name = FieldText(cap.card, sizeof cap.card);
    info.driver = FieldText(cap.driver, sizeof cap.driver);
    info.bus = FieldText(cap.bus_info, sizeof cap.bus_info);
}

CameraList ListCameras() {
    const V4l2Calls calls = CurrentV4l2Calls();
    const std::vector<NodeProbe> probes = ProbeNodes(calls);
    CameraList list;
    for (const NodeProbe& probe : probes) {
        // ConnectCamera counts by the same test, so a camera's position in this list is its driver
        // number as long as the nodes stay the same.
        if (!probe.TakesDriverNumber()) continue;
        CameraInfo info;
        info.path = probe.path;
        // The probe's own node went out of scope in ProbeNodes, so this is a second opening, and
        // it can fail where the first succeeded.
        V4l2Node node(calls, probe.path);
        if (!node.IsOpen()) {
            info.problem = OpenFailureText(probe.path, node.OpenError());
        } else {
            DescribeNode(probe.cap, info);
            info.formats = EnumerateFormats(node);
        }
        list.cameras.push_back(std::move(info));
    }
    if (list.cameras.empty()) list.problem = NoCameraText(probes);
    return list;
}

std::string FourccText(DWORD fourcc) {
    std::string text;
    // The first character sits in the lowest byte: 0x56595559 reads as YUYV. Unprintable bytes
    // become dots, so the text always has four characters.
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>((fourcc >> shift) & 0xFF);
        text += c >= ' ' && c <= '~' ? c : '.';
    }
    return text;
}

std::string NoCameraText(const std::vector<NodeProbe>& probes) {
    if (probes.empty()) return "No camera was found: there is no /dev/video device.";
    std::vector<std::string> paths;
    for (const NodeProbe& probe : probes)
        paths.push_back(probe.path);
    // This wording fits only when every probe opened and none was a camera, which holds for both
    // callers: they ask for it when no node took a driver number.
    return "No camera was found: " + Joined(paths) + (paths.size() == 1 ? " is" : " are") +
           " not a video capture device that streams.";
}

std::string NoSuchCameraText(unsigned index, unsigned cameras) {
    // The index counts from 0, so with two cameras the first one refused is camera 2.
    return "There is no camera " + std::to_string(index) + ": this machine has " +
           std::to_string(cameras) + (cameras == 1 ? " camera." : " cameras.");
}

std::string OpenFailureText(const std::string& path, int error) {
    if (error == EACCES || error == EPERM) {
        return "Permission denied for " + path +
               ": add yourself to group video (sudo usermod -aG video $USER), then log in "
               "again.";
    }
    if (error == EBUSY) return BusyText(path);
    return path + " could not be opened: " + std::strerror(error) + ".";
}

std::string BusyText(const std::string& camera) {
    return camera + " is in use by another program.";
}

std::string UnconvertibleText(const std::string& camera, const std::vector<CameraFormat>& formats) {
    std::vector<std::string> offered;
    for (const CameraFormat& format : formats)
        offered.push_back(FourccText(format.fourcc));
    return camera + " offers no format the library can convert" +
           (offered.empty() ? std::string(".") : " (it offers " + Joined(offered) + ").");
}

} // namespace tessak::platform

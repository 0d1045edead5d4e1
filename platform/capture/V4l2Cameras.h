// Finding the cameras among the V4L2 nodes, enumerating what each offers, and the words for
// why a camera cannot be used. ListCameras and the camera driver share all of it.
#pragma once

#include <string>
#include <vector>

#include "capture/V4l2Node.h"
#include "tessak/platform/cameras.h"

namespace tessak::platform {

// What one node turned out to be when it was opened for a moment.
struct NodeProbe {
    std::string path;
    int openError = 0; // non-zero: the node could not be opened
    v4l2_capability cap{};

    bool IsCamera() const;
    // A camera, or a node that may be one but could not be opened: it takes a driver number,
    // so a camera that is forbidden is reported as such instead of being skipped.
    bool TakesDriverNumber() const { return openError != 0 || IsCamera(); }
};

// Every node of `calls` that exists, in device order.
std::vector<NodeProbe> ProbeNodes(const V4l2Calls& calls);
// The pixel formats of an open node, each with its sizes and intervals.
std::vector<CameraFormat> EnumerateFormats(const V4l2Node& node);
// An open camera node's name, driver and bus.
void DescribeNode(const v4l2_capability& cap, CameraInfo& info);

std::string NoCameraText(const std::vector<NodeProbe>& probes);
std::string NoSuchCameraText(unsigned index, unsigned cameras);
// Why `path` could not be opened, with what mends it where that is known.
std::string OpenFailureText(const std::string& path, int error);
std::string BusyText(const std::string& camera);
std::string UnconvertibleText(const std::string& camera, const std::vector<CameraFormat>& formats);

} // namespace tessak::platform

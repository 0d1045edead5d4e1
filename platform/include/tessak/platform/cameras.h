// The cameras of this machine, as the camera driver finds them: each V4L2 capture node that
// streams video, with its pixel formats, their frame sizes and each size's frame intervals
// (what `v4l2-ctl --list-formats-ext` shows). Driver n of a capture window is camera n here,
// unless TESSAK_CAMERA chooses a camera: by its number in this list, its node or its name; that
// camera is then driver 0 alone, and a choice no camera answers fails to connect with a text that
// says so. The list itself shows every camera whatever TESSAK_CAMERA says.
//
// Thread safety: ListCameras may be called from any thread; it opens each node for a moment.
#pragma once

#include "tessak/platform/export.h"

#include <string>
#include <vector>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

// Seconds per frame as a fraction: {1, 30} is 30 frames per second.
struct CameraInterval {
    UINT numerator = 0;
    UINT denominator = 0;
};

// A discrete size, or a range of sizes (maxWidth non-zero) from width x height to
// maxWidth x maxHeight in steps of stepWidth x stepHeight.
struct CameraFrameSize {
    UINT width = 0;
    UINT height = 0;
    UINT maxWidth = 0;
    UINT maxHeight = 0;
    UINT stepWidth = 0;
    UINT stepHeight = 0;
    // The discrete intervals at this size; for a range of intervals (intervalRange), its
    // shortest and its longest.
    std::vector<CameraInterval> intervals;
    bool intervalRange = false;
};

struct CameraFormat {
    DWORD fourcc = 0; // the V4L2 pixel format, e.g. 'YUYV' or 'MJPG'
    std::string description;
    bool compressed = false;
    std::vector<CameraFrameSize> sizes;
};

struct CameraInfo {
    std::string path;   // "/dev/video0"
    std::string name;   // the card name, e.g. "Integrated Camera: Integrated C"
    std::string driver; // e.g. "uvcvideo"
    std::string bus;    // e.g. "usb-0000:00:14.0-1"
    std::vector<CameraFormat> formats;
    // Why this camera cannot be used (for example, permission denied and how to mend it);
    // empty when nothing stands in the way. Name, driver, bus and formats are then unknown.
    std::string problem;
};

struct CameraList {
    std::vector<CameraInfo> cameras;
    // Without cameras: why none was found.
    std::string problem;
};

CameraList ListCameras();

// "YUYV", "MJPG", ...: the four characters of a pixel format.
std::string FourccText(DWORD fourcc);

} // namespace tessak::platform

TESSAK_EXPORT_END

// The camera driver's format dialog (WM_CAP_DLG_VIDEOFORMAT): a modal dialog listing the
// camera's pixel formats, the frame sizes of the one chosen and the frame rates of the size
// chosen, as V4L2 enumerates them. OK gives the choice; Cancel (or Escape, or closing the
// dialog) gives none.
#pragma once

#include <optional>
#include <vector>

#include "tessak/platform/cameras.h"

namespace tessak::platform {

struct CameraChoice {
    DWORD fourcc = 0;
    UINT width = 0;
    UINT height = 0;
    CameraInterval interval; // {0, 0}: the camera's own rate
};

// Modal on the calling thread, owned by `owner`; the lists start at `current` where they hold it.
std::optional<CameraChoice> RunVideoFormatDialog(HWND owner,
                                                 const std::vector<CameraFormat>& formats,
                                                 const CameraChoice& current);

} // namespace tessak::platform

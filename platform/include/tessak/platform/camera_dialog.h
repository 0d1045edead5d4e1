// The camera's format dialog (WM_CAP_DLG_VIDEOFORMAT with a camera as driver 0): "Video
// Format", a modal dialog with three drop-down lists, the camera's pixel formats (those the
// library converts), the frame sizes of the format chosen and the frame rates of the size
// chosen, as V4L2 enumerates them, then OK and Cancel. OK sets the camera to the choice (the
// capture window's format then has its size; frames still reach the client at its own period,
// taken from the camera's chosen rate); Cancel, Escape or closing it keeps the format.
//
// A test (or a program that runs unattended) plays the user with a script: it is called on the
// dialog's thread once the dialog is up with its lists filled, and may send the lists messages,
// deliver keys and clicks to the dialog, or end it.
#pragma once

#include "tessak/platform/export.h"

#include <functional>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

// The ids of the dialog's lists (COMBOBOX); each entry's text is what the user reads: "YUYV
// (YUYV 4:2:2)", "640 x 480", "30 frames per second".
inline constexpr int VIDEO_FORMAT_PIXEL_FORMATS = 100;
inline constexpr int VIDEO_FORMAT_FRAME_SIZES = 101;
inline constexpr int VIDEO_FORMAT_FRAME_RATES = 102;

namespace tessak::platform {

// Replaces the script (an empty function: none, the dialog waits for its user).
void SetVideoFormatDialogScript(std::function<void(HWND dialog)> script);

} // namespace tessak::platform

TESSAK_EXPORT_END

// DeviceStatus: tessak's own addition beside the device classes, for a program that must see
// that a device failed instead of waiting for data that will never come.
//
// SoundStream, VideoStream and SerialPort report their failures the way each always has (a
// message box, a text to the listeners, a line on the console) and their calls return nothing.
// Each of them also answers StatusOf (declared in tessak/SoundStreamStatus.h,
// tessak/VideoStreamStatus.h and tessak/SerialPortStatus.h):
//
//   SoundStream sound;
//   sound.StreamTo(window, textMessage, dataMessage, 160);
//   sound.Start();
//   const tessak::DeviceStatus status = tessak::StatusOf(sound);
//   if (!status.running) { std::fprintf(stderr, "%s\n", status.failure.c_str()); return 1; }
//
// StatusOf may be called at any time from any thread, also while the device's own thread is
// running and from inside a listener's handler; it takes a short lock and never waits for the
// device. It is not a per-block call: it copies the failure text.
#pragma once

#include "tessak/platform/export.h"

#include <string>

TESSAK_EXPORT_BEGIN

namespace tessak {

struct DeviceStatus {
    // SoundStream: recording. VideoStream: streaming (from a Start that succeeded until Stop,
    // Shutdown or the loss of the camera). SerialPort: its reader thread is reading the port.
    bool running = false;
    // The text of the last failure the object reported, exactly as its box, its listeners or
    // the console got it (without the console line's line end); empty until the first failure.
    // It stays after a later success, until another failure replaces it.
    std::string failure;
};

} // namespace tessak

TESSAK_EXPORT_END

// A simulated V4L2 camera behind the camera driver's call table: what a UVC webcam answers at
// the kernel interface, in process. Creating a SimulatedCameras installs its nodes as the only
// V4L2 nodes of the process; destroying it gives the system's calls back.
//
// The model answers QUERYCAP, ENUM_FMT, ENUM_FRAMESIZES, ENUM_FRAMEINTERVALS, G/S/TRY_FMT (the
// nearest size it has), G/S_PARM (the nearest rate it has), REQBUFS, QUERYBUF, mmap/munmap,
// QBUF, DQBUF, STREAMON and STREAMOFF with buffers taken in the order they were queued,
// sequence numbers and monotonic timestamps; poll reports a frame to dequeue (POLLIN) or an
// unplugged device (POLLERR). Faults are set per camera.
//
// Thread safety: every member and every call of the table may be used from any thread.
#pragma once

#include <linux/videodev2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace simcam {

using Byte = std::uint8_t;

struct FrameSizeModel {
    __u32 width;
    __u32 height;
    std::vector<__u32> rates; // frames per second, as ENUM_FRAMEINTERVALS lists them
};

struct FormatModel {
    __u32 fourcc;
    std::string description;
    std::vector<FrameSizeModel> sizes;
};

// YUYV at 640 x 480, 320 x 240 and 160 x 120; MJPEG at 1280 x 720, 640 x 480 and 320 x 240;
// 30 and 15 frames per second at every size, as a common webcam offers them (no 5).
std::vector<FormatModel> WebcamFormats();
FormatModel YuyvFormat();
FormatModel MjpegFormat();
// H.264, which the library cannot convert.
FormatModel UnconvertibleFormat();

enum class NodeKind {
    Camera,      // video capture with streaming
    NoStreaming, // video capture through read() only
    Metadata,    // a UVC metadata node, not a camera
    Forbidden,   // open fails with EACCES
};

enum class Pacing {
    RealTime,  // frame n is due at STREAMON + first-frame delay + n periods
    Immediate, // each frame is due as soon as a buffer is queued; timestamps still n periods apart
};

struct Faults {
    bool busyAtSetFormat = false; // S_FMT fails with EBUSY (another program has the camera)
    bool busyAtStreamOn = false;  // STREAMON fails with EBUSY
    // The camera is unplugged when this frame would be dequeued: DQBUF then fails with ENODEV
    // and poll reports POLLERR.
    std::optional<__u32> unplugAtSequence;
    std::set<__u32> flaggedError; // frames dequeued with V4L2_BUF_FLAG_ERROR
    std::set<__u32> shortFrames;  // frames dequeued with half their bytes
    // How much later than its period the first frame of a run comes.
    std::chrono::milliseconds firstFrameDelay{0};
    int interruptedCalls = 0; // the next ioctl calls and polls fail with EINTR, this many
    int spuriousWakeups = 0;  // polls that report POLLIN with nothing to dequeue (EAGAIN)
    // poll returns at once with what is ready, as though its time had run out: for fuzzing,
    // where no time may pass.
    bool pollReturnsAtOnce = false;
};

struct CameraModel {
    std::string path = "/dev/video0";
    std::string card = "Simulated UVC Camera";
    std::string driver = "uvcvideo";
    std::string bus = "usb-0000:00:14.0-1";
    NodeKind kind = NodeKind::Camera;
    std::vector<FormatModel> formats = WebcamFormats();
    Pacing pacing = Pacing::Immediate;
    Faults faults;
};

struct Dequeued {
    __u32 sequence = 0;
    __u32 fourcc = 0;
    __u32 width = 0;
    __u32 height = 0;
    __u32 bytesUsed = 0;
    __u32 flags = 0;
    std::chrono::steady_clock::time_point at; // when DQBUF returned it
};

struct Counters {
    int opens = 0;
    int closes = 0;
    int streamOns = 0;
    int streamOffs = 0;
    __u32 produced = 0;
    __u32 dequeued = 0;
    bool streaming = false;
    int mapped = 0; // buffers mapped now
    __u32 rate = 0; // frames per second granted
    __u32 fourcc = 0, width = 0, height = 0;
};

// The bytes the camera sends as frame `sequence` in `fourcc` at width x height: YUYV whose
// bytes all differ with x, y and the sequence; MJPEG a JPEG picture (4:2:2, as UVC cameras
// send them) that moves with the sequence; any other format, a counting pattern of three bytes a
// pixel (RGB24 and YUV420 are described as such; other formats as compressed).
std::vector<Byte> FrameBytes(__u32 fourcc, __u32 width, __u32 height, __u32 sequence);
// The picture an MJPEG frame encodes, RGB top-down.
std::vector<Byte> MjpegPicture(__u32 width, __u32 height, __u32 sequence);

class SimulatedCameras {
public:
    explicit SimulatedCameras(std::vector<CameraModel> cameras = {CameraModel{}});
    ~SimulatedCameras();
    SimulatedCameras(const SimulatedCameras&) = delete;
    SimulatedCameras& operator=(const SimulatedCameras&) = delete;

    void Unplug(const std::string& path = "/dev/video0");
    Counters Of(const std::string& path = "/dev/video0") const;
    // The last frame DQBUF handed out, if any.
    std::optional<Dequeued> LastDequeued(const std::string& path = "/dev/video0") const;

    // For fuzzing: called with every ioctl's answer before it is returned, and with every
    // frame's bytes before they are written into a buffer; either may change what it gets.
    using AnswerHook = std::function<void(unsigned long request, void* argument, int& error)>;
    using FrameHook = std::function<void(std::vector<Byte>& bytes)>;
    void SetHooks(AnswerHook answer, FrameHook frame);

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace simcam

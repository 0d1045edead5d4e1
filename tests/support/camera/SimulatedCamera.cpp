/*
 * Plays V4L2 cameras inside the test process by answering the open, ioctl, mmap and poll calls
 * that the constructor redirects here. Each call finds its Device through the descriptor and works
 * on it under one mutex in State. No thread makes frames: polling and dequeuing call Produce,
 * which fills queued buffers whose time has come, moves them to the done list and makes the
 * device's eventfd readable. A client sets a format, requests and maps buffers, queues them,
 * starts the stream, then polls, dequeues and queues again. Faults in the model bend single steps
 * of this path.
 */
#include "camera/SimulatedCamera.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "tessak/platform/v4l2_calls.h"

namespace simcam {
namespace {

using Clock = std::chrono::steady_clock;
// RequestBuffers cuts larger requests to this. The highest offset, 7 x 2^24 = 117440512, fits the
// 32-bit m.offset.
constexpr __u32 kMaxBuffers = 8;
constexpr __u32 kOffsetStep = 1u << 24; // mmap offsets of the buffers, one apart per index

// At most one of `queued` and `done` is set; with neither, the buffer belongs to the client. Mmap
// hands out the address of `memory`, so it must not be reallocated while mapped.
struct Buffer {
    std::vector<Byte> memory;
    bool queued = false;
    bool done = false;
    v4l2_buffer info{};
};

// One node's state, shared by every descriptor open on it, as a format or stream belongs to the
// device and not to the opener.
struct Device {
    CameraModel model;
    int readiness = -1; // an eventfd, readable while there is a frame or an error to report
    bool signalled = false;
    __u32 fourcc = 0, width = 0, height = 0, rate = 0;
    std::vector<Buffer> buffers;
    // Indices into `buffers`, oldest first, kept in step with the flags in each Buffer.
    std::deque<__u32> queued, done;
    bool streaming = false;
    bool unplugged = false;
    Clock::time_point start;
    __u32 sequence = 0;
    Counters counters;
    std::optional<Dequeued> last;
};

const FormatModel* FindFormat(const Device& d, __u32 fourcc) {
    for (const FormatModel& f : d.model.formats) {
        if (f.fourcc == fourcc) return &f;
    }
    return nullptr;
}

const FrameSizeModel* FindSize(const FormatModel& format, __u32 width, __u32 height) {
    for (const FrameSizeModel& s : format.sizes) {
        if (s.width == width && s.height == height) return &s;
    }
    return nullptr;
}

// Adds the differences in width and height, in double so that unsigned values do not wrap. Asked
// for 800 x 600, a 640 x 480 entry is 160 + 120 = 280 away. The first listed wins a tie, and the
// list must not be empty.
const FrameSizeModel& NearestSize(const FormatModel& format, __u32 width, __u32 height) {
    const auto distance = [&](const FrameSizeModel& s) {
        return std::abs(double(s.width) - width) + std::abs(double(s.height) - height);
    };
    return *std::min_element(
        format.sizes.begin(), format.sizes.end(),
        [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
}

// From {30, 15}, a wish for 20 gives 15; 22.5 is a tie and gives 30, the first listed.
__u32 NearestRate(const FrameSizeModel& size, double wanted) {
    return *std::min_element(size.rates.begin(), size.rates.end(), [&](__u32 a, __u32 b) {
        return std::abs(a - wanted) < std::abs(b - wanted);
    });
}

// The uncompressed formats' rows; 0 for the compressed ones.
__u32 BytesPerLine(__u32 fourcc, __u32 width) {
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
        return width * 2;
    case V4L2_PIX_FMT_RGB24:
        return width * 3;
    case V4L2_PIX_FMT_YUV420:
        return width;
    default:
        return 0;
    }
}

// The uncompressed formats' frames; for the compressed ones the most a frame may take, two
// bytes a pixel, as UVC cameras give it.
__u32 SizeImage(__u32 fourcc, __u32 width, __u32 height) {
    if (fourcc == V4L2_PIX_FMT_RGB24) return width * height * 3;
    if (fourcc == V4L2_PIX_FMT_YUV420) return width * height * 3 / 2;
    return width * height * 2;
}

// Clears the whole structure first, so nothing the client left in other fields comes back as an
// answer.
void Describe(__u32 fourcc, __u32 width, __u32 height, v4l2_pix_format& pix) {
    pix = {};
    pix.width = width;
    pix.height = height;
    pix.pixelformat = fourcc;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = BytesPerLine(fourcc, width);
    pix.sizeimage = SizeImage(fourcc, width, height);
    pix.colorspace = fourcc == V4L2_PIX_FMT_MJPEG ? V4L2_COLORSPACE_JPEG : V4L2_COLORSPACE_SRGB;
}

// The format the camera would take for `pix`: the pixel format if it has it (else its first),
// at the nearest size it has.
void Fit(const Device& d, v4l2_pix_format& pix) {
    const FormatModel* format = FindFormat(d, pix.pixelformat);
    if (!format) format = &d.model.formats.front();
    const FrameSizeModel& size = NearestSize(*format, pix.width, pix.height);
    Describe(format->fourcc, size.width, size.height, pix);
}

// Dereferences both lookups unchecked: the current format and size must be a pair from the model,
// which is what the constructor and SetFormat store for a camera with formats.
const FrameSizeModel& CurrentSize(const Device& d) {
    return *FindSize(*FindFormat(d, d.fourcc), d.width, d.height);
}

// 2500000 microseconds become 2 s and 500000 us.
timeval ToTimeval(Clock::duration t) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t).count();
    return {static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
}

} // namespace

// The methods here do not lock; their callers hold `mutex`, which is not recursive, so locking
// again inside would deadlock. Devices sit behind unique_ptr so that the pointers in `open` stay
// valid.
struct SimulatedCameras::State {
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Device>> devices;
    std::map<int, Device*> open; // descriptor -> device
    AnswerHook answerHook;
    FrameHook frameHook;

    Device* Find(const std::string& path) const {
        for (const auto& d : devices) {
            if (d->model.path == path) return d.get();
        }
        return nullptr;
    }
    Device* ByFd(int fd) const {
        const auto it = open.find(fd);
        return it == open.end() ? nullptr : it->second;
    }

    // Keeps the readiness descriptor readable exactly while a poll should report the device.
    static void Signal(Device& d) {
        // The write adds 1 to the eventfd and the read takes it back to zero. `signalled`
        // remembers which was last done, so repeated calls do not pile up counts or read an empty
        // descriptor.
        const bool ready = !d.done.empty() || d.unplugged;
        if (ready == d.signalled) return;
        std::uint64_t value = 1;
        if (ready) {
            [[maybe_unused]] const ssize_t n = write(d.readiness, &value, sizeof value);
        } else {
            [[maybe_unused]] const ssize_t n = read(d.readiness, &value, sizeof value);
        }
        d.signalled = ready;
    }

    Clock::duration Period(const Device& d) const {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / d.rate));
    }
    // At 30 frames a second, frame 3 is due 100 ms after the first. With Immediate pacing every
    // later frame is due together with the first, and the supply of buffers sets the speed.
    Clock::time_point Due(const Device& d, __u32 sequence) const {
        const auto first = d.start + d.model.faults.firstFrameDelay;
        if (d.model.pacing == Pacing::Immediate && sequence > 0) return first;
        return first + Period(d) * sequence;
    }
    // Empty when time alone will bring no frame. An Immediate camera without a queued buffer waits
    // for the client; a due time in the past would make Poll spin.
    std::optional<Clock::time_point> NextDue(const Device& d) const {
        if (!d.streaming || d.unplugged) return std::nullopt;
        if (d.model.pacing == Pacing::Immediate && d.queued.empty()) return std::nullopt;
        return Due(d, d.sequence);
    }

    // Catches up on everything due since the last call. At 10 frames a second with one buffer
    // queued, a first call 250 ms after frame 0 was due fills frame 0, drops 1 and 2, and leaves
    // the sequence at 3.
    void Produce(Device& d, Clock::time_point now) {
        while (d.streaming && !d.unplugged && Due(d, d.sequence) <= now) {
            if (d.queued.empty()) {
                // Dropping would not end here: every frame of an Immediate camera is already due,
                // so the loop would go on for ever.
                if (d.model.pacing == Pacing::Immediate) break;
                ++d.sequence; // no buffer: the camera drops the frame, as a real one does
                continue;
            }
            // Fill also advances the sequence, which moves the loop on to the next due time.
            Fill(d, d.queued.front());
            d.queued.pop_front();
        }
        Signal(d);
    }

    void Fill(Device& d, __u32 index) {
        Buffer& b = d.buffers[index];
        std::vector<Byte> bytes = FrameBytes(d.fourcc, d.width, d.height, d.sequence);
        // Runs before the length is taken, so the frame is cut to the buffer as the hook leaves
        // it.
        if (frameHook) frameHook(bytes);
        __u32 used = static_cast<__u32>(std::min(bytes.size(), b.memory.size()));
        // A short frame reports half its bytes; the rest of the buffer keeps what an earlier frame
        // left there.
        if (d.model.faults.shortFrames.count(d.sequence)) used /= 2;
        if (used > 0) std::memcpy(b.memory.data(), bytes.data(), used);
        b.info.bytesused = used;
        b.info.sequence = d.sequence;
        // Assigned rather than added to, so an error flag from the buffer's previous frame does
        // not linger.
        b.info.flags =
            V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
        if (d.model.faults.flaggedError.count(d.sequence)) b.info.flags |= V4L2_BUF_FLAG_ERROR;
        // A camera stamps a frame when it takes it, not when the driver gets round to it, so a
        // loaded machine delays frames without bunching their stamps.
        const auto stamp = d.start + d.model.faults.firstFrameDelay + Period(d) * d.sequence;
        // Stamps stay one period apart even with Immediate pacing, where the frames themselves
        // come without a wait.
        b.info.timestamp = ToTimeval(stamp.time_since_epoch());
        b.queued = false;
        b.done = true;
        d.done.push_back(index);
        ++d.sequence;
        ++d.counters.produced;
    }

    // These handlers return 0 or a positive errno value; the call table's Ioctl turns that into -1
    // and errno.
    int Ioctl(Device& d, unsigned long request, void* argument);
    int QueryCap(const Device& d, v4l2_capability& cap) const;
    int EnumFormat(const Device& d, v4l2_fmtdesc& desc) const;
    int EnumSize(const Device& d, v4l2_frmsizeenum& size) const;
    int EnumInterval(const Device& d, v4l2_frmivalenum& interval) const;
    int SetFormat(Device& d, v4l2_format& format);
    int Parameters(Device& d, v4l2_streamparm& parm, bool set);
    int RequestBuffers(Device& d, v4l2_requestbuffers& request);
    int QueryBuffer(const Device& d, v4l2_buffer& buffer) const;
    int Queue(Device& d, v4l2_buffer& buffer);
    int Dequeue(Device& d, v4l2_buffer& buffer);
    int StreamOn(Device& d);
    int StreamOff(Device& d);
    void StopStreaming(Device& d);
};

using State = SimulatedCameras::State;

int State::QueryCap(const Device& d, v4l2_capability& cap) const {
    cap = {};
    std::snprintf(reinterpret_cast<char*>(cap.driver), sizeof cap.driver, "%s",
                  d.model.driver.c_str());
    std::snprintf(reinterpret_cast<char*>(cap.card), sizeof cap.card, "%s", d.model.card.c_str());
    std::snprintf(reinterpret_cast<char*>(cap.bus_info), sizeof cap.bus_info, "%s",
                  d.model.bus.c_str());
    cap.version = 0x060100;
    switch (d.model.kind) {
    case NodeKind::NoStreaming:
        cap.device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE;
        break;
    case NodeKind::Metadata:
        cap.device_caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
        break;
    default:
        cap.device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        break;
    }
    // `capabilities` speaks for the whole device and is the same for every node kind; what this
    // node can do is in device_caps, which V4L2_CAP_DEVICE_CAPS declares valid.
    cap.capabilities =
        V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

int State::EnumFormat(const Device& d, v4l2_fmtdesc& desc) const {
    if (desc.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || d.model.kind == NodeKind::Metadata)
        return EINVAL;
    if (desc.index >= d.model.formats.size()) return EINVAL;
    const FormatModel& f = d.model.formats[desc.index];
    // Saved because the clearing below wipes the client's index, which the answer must repeat.
    const __u32 index = desc.index;
    desc = {};
    desc.index = index;
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    desc.pixelformat = f.fourcc;
    desc.flags = f.fourcc == V4L2_PIX_FMT_YUYV ? 0 : V4L2_FMT_FLAG_COMPRESSED;
    std::snprintf(reinterpret_cast<char*>(desc.description), sizeof desc.description, "%s",
                  f.description.c_str());
    return 0;
}

int State::EnumSize(const Device& d, v4l2_frmsizeenum& size) const {
    const FormatModel* f = FindFormat(d, size.pixel_format);
    if (!f || size.index >= f->sizes.size()) return EINVAL;
    size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    size.discrete = {f->sizes[size.index].width, f->sizes[size.index].height};
    return 0;
}

int State::EnumInterval(const Device& d, v4l2_frmivalenum& interval) const {
    const FormatModel* f = FindFormat(d, interval.pixel_format);
    const FrameSizeModel* s = f ? FindSize(*f, interval.width, interval.height) : nullptr;
    if (!s || interval.index >= s->rates.size()) return EINVAL;
    interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
    // An interval is the inverse of the rate: 30 frames a second is 1/30 s.
    interval.discrete = {1, s->rates[interval.index]};
    return 0;
}

int State::SetFormat(Device& d, v4l2_format& format) {
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
    // Existing buffers were sized for the old format, so the client has to release them with a
    // request for 0 buffers first.
    if (d.model.faults.busyAtSetFormat || !d.buffers.empty()) return EBUSY;
    // Writes the format actually taken into the client's structure, and the device then copies it
    // from there.
    Fit(d, format.fmt.pix);
    d.fourcc = format.fmt.pix.pixelformat;
    d.width = format.fmt.pix.width;
    d.height = format.fmt.pix.height;
    const FrameSizeModel& size = CurrentSize(d);
    // A rate the new size also has is kept; otherwise its first one applies, so 15 becomes 30 on a
    // size that lists only 30.
    if (std::find(size.rates.begin(), size.rates.end(), d.rate) == size.rates.end()) {
        d.rate = size.rates.front();
    }
    return 0;
}

// Serves both get and set. A set with a zero in the fraction changes nothing, and either way the
// answer holds the rate in force.
int State::Parameters(Device& d, v4l2_streamparm& parm, bool set) {
    if (parm.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
    const v4l2_fract asked = parm.parm.capture.timeperframe;
    if (set && asked.numerator != 0 && asked.denominator != 0) {
        // An interval of 1001/30000 s asks for 29.97 frames a second and gets 30 if that is
        // listed.
        d.rate = NearestRate(CurrentSize(d), double(asked.denominator) / asked.numerator);
    }
    parm.parm.capture = {};
    parm.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm.parm.capture.timeperframe = {1, d.rate};
    parm.parm.capture.readbuffers = kMaxBuffers;
    return 0;
}

int State::RequestBuffers(Device& d, v4l2_requestbuffers& request) {
    if (request.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request.memory != V4L2_MEMORY_MMAP)
        return EINVAL;
    // Mapped pointers lead straight into the buffers' vectors, and clearing those would leave the
    // pointers dangling.
    if (d.counters.mapped > 0) return EBUSY;
    // Comes before the clearing because the queued and done lists hold indices into the old
    // buffers.
    StopStreaming(d);
    d.buffers.clear();
    request.count = std::min(request.count, kMaxBuffers);
    // Rounded up to whole pages of 4096: a 160 x 120 YUYV frame of 38400 bytes gets 40960.
    const __u32 length = (SizeImage(d.fourcc, d.width, d.height) + 4095) / 4096 * 4096;
    d.buffers.resize(request.count);
    for (__u32 i = 0; i < request.count; ++i) {
        Buffer& b = d.buffers[i];
        b.memory.assign(length, 0);
        b.info.index = i;
        b.info.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.info.memory = V4L2_MEMORY_MMAP;
        b.info.length = length;
        b.info.m.offset = i * kOffsetStep;
        b.info.field = V4L2_FIELD_NONE;
    }
    request.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
    return 0;
}

int State::QueryBuffer(const Device& d, v4l2_buffer& buffer) const {
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.index >= d.buffers.size())
        return EINVAL;
    buffer = d.buffers[buffer.index].info;
    return 0;
}

// Only hands the buffer over; a frame goes into it at the next poll or dequeue.
int State::Queue(Device& d, v4l2_buffer& buffer) {
    if (d.unplugged) return ENODEV;
    if (buffer.index >= d.buffers.size()) return EINVAL;
    Buffer& b = d.buffers[buffer.index];
    // A buffer still held here would otherwise stand in the lists twice.
    if (b.queued || b.done) return EINVAL;
    b.queued = true;
    d.queued.push_back(buffer.index);
    return 0;
}

// Does not wait: with no finished frame it answers EAGAIN.
int State::Dequeue(Device& d, v4l2_buffer& buffer) {
    if (d.unplugged) return ENODEV;
    if (!d.streaming) return EINVAL;
    // Lets a client that dequeues without polling get its frames too.
    Produce(d, Clock::now());
    if (d.done.empty()) return EAGAIN;
    const std::optional<__u32> unplug = d.model.faults.unplugAtSequence;
    // Strikes when the frame is about to be delivered. The comparison is >= because the exact
    // sequence number may have been dropped for want of a buffer.
    if (unplug && d.buffers[d.done.front()].info.sequence >= *unplug) {
        d.unplugged = true;
        Signal(d);
        return ENODEV;
    }
    Buffer& b = d.buffers[d.done.front()];
    d.done.pop_front();
    b.done = false;
    buffer = b.info;
    ++d.counters.dequeued;
    d.last = Dequeued{b.info.sequence,  d.fourcc,     d.width,     d.height,
                      b.info.bytesused, b.info.flags, Clock::now()};
    Signal(d);
    return 0;
}

int State::StreamOn(Device& d) {
    if (d.unplugged) return ENODEV;
    if (d.model.faults.busyAtStreamOn) return EBUSY;
    if (d.buffers.empty()) return EINVAL;
    // A second start succeeds without restarting the clock or the sequence.
    if (d.streaming) return 0;
    d.streaming = true;
    // Frame times count from here, with frame 0 due after the model's firstFrameDelay.
    d.start = Clock::now();
    d.sequence = 0;
    ++d.counters.streamOns;
    return 0;
}

// Gives every buffer back to the client, finished but undelivered frames included. The eventfd
// falls silent unless the device is unplugged.
void State::StopStreaming(Device& d) {
    d.streaming = false;
    d.queued.clear();
    d.done.clear();
    for (Buffer& b : d.buffers)
        b.queued = b.done = false;
    Signal(d);
}

int State::StreamOff(Device& d) {
    if (d.unplugged) return ENODEV;
    // Counts explicit stops of a running stream; Close and RequestBuffers call StopStreaming
    // directly and leave the counter alone.
    if (d.streaming) ++d.counters.streamOffs;
    StopStreaming(d);
    return 0;
}

// The request alone decides which structure `argument` is taken for. Unknown requests get ENOTTY,
// as from the kernel.
int State::Ioctl(Device& d, unsigned long request, void* argument) {
    switch (request) {
    case VIDIOC_QUERYCAP:
        return QueryCap(d, *static_cast<v4l2_capability*>(argument));
    case VIDIOC_ENUM_FMT:
        return EnumFormat(d, *static_cast<v4l2_fmtdesc*>(argument));
    case VIDIOC_ENUM_FRAMESIZES:
        return EnumSize(d, *static_cast<v4l2_frmsizeenum*>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return EnumInterval(d, *static_cast<v4l2_frmivalenum*>(argument));
    case VIDIOC_G_FMT: {
        auto& format = *static_cast<v4l2_format*>(argument);
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
        Describe(d.fourcc, d.width, d.height, format.fmt.pix);
        return 0;
    }
    case VIDIOC_TRY_FMT: {
        auto& format = *static_cast<v4l2_format*>(argument);
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
        // Same fitting as SetFormat, but the device keeps its format, so this works while buffers
        // exist.
        Fit(d, format.fmt.pix);
        return 0;
    }
    case VIDIOC_S_FMT:
        return SetFormat(d, *static_cast<v4l2_format*>(argument));
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM:
        return Parameters(d, *static_cast<v4l2_streamparm*>(argument), request == VIDIOC_S_PARM);
    case VIDIOC_REQBUFS:
        return RequestBuffers(d, *static_cast<v4l2_requestbuffers*>(argument));
    case VIDIOC_QUERYBUF:
        return QueryBuffer(d, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_QBUF:
        return Queue(d, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_DQBUF:
        return Dequeue(d, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_STREAMON:
        return StreamOn(d);
    case VIDIOC_STREAMOFF:
        return StreamOff(d);
    default:
        return ENOTTY;
    }
}

// ---- The call table ------------------------------------------------------------------------

namespace {

State& StateOf(void* context) {
    return *static_cast<State*>(context);
}

int Fail(int error) {
    errno = error;
    return -1;
}

// Ioctls and polls draw on the same count: with interruptedCalls at 2, the next two fail with
// EINTR and the third goes through.
bool Interrupted(Device& d) {
    if (d.model.faults.interruptedCalls <= 0) return false;
    --d.model.faults.interruptedCalls;
    return true;
}

// Unplugged and Forbidden nodes are listed too; Open is what turns them away.
std::vector<std::string> Nodes(void* context) {
    State& s = StateOf(context);
    std::lock_guard lock(s.mutex);
    std::vector<std::string> paths;
    for (const auto& d : s.devices)
        paths.push_back(d->model.path);
    return paths;
}

int Open(void* context, const char* path, int) {
    State& s = StateOf(context);
    std::lock_guard lock(s.mutex);
    Device* d = s.Find(path);
    if (!d || d->unplugged) return Fail(ENOENT);
    if (d->model.kind == NodeKind::Forbidden) return Fail(EACCES);
    // Each open gets a real descriptor number of its own, while the duplicates share one eventfd,
    // so the system's poll wakes for any of them.
    const int fd = dup(d->readiness);
    if (fd < 0) return -1;
    s.open[fd] = d;
    ++d->counters.opens;
    return fd;
}

int Close(void* context, int fd) {
    State& s = StateOf(context);
    std::lock_guard lock(s.mutex);
    Device* d = s.ByFd(fd);
    if (!d) return Fail(EBADF);
    s.open.erase(fd);
    ++d->counters.closes;
    const bool last = std::none_of(s.open.begin(), s.open.end(),
                                   [&](const auto& entry) { return entry.second == d; });
    // Mappings outlive the descriptor, as with real mmap, so the buffers stay while any is mapped.
    if (last && d->counters.mapped == 0) {
        s.StopStreaming(*d);
        d->buffers.clear();
    }
    return ::close(fd);
}

int Ioctl(void* context, int fd, unsigned long request, void* argument) {
    State& s = StateOf(context);
    std::lock_guard lock(s.mutex);
    Device* d = s.ByFd(fd);
    if (!d) return Fail(EBADF);
    // Checked before the request is carried out, so a client that retries does not repeat a step.
    if (Interrupted(*d)) return Fail(EINTR);
    int error = s.Ioctl(*d, request, argument);
    // Runs with the mutex held, so a hook that calls back into the cameras would deadlock. The
    // result is taken from `error` after the hook has run.
    if (s.answerHook) s.answerHook(request, argument, error);
    return error == 0 ? 0 : Fail(error);
}

// Nothing is really mapped: the client gets the buffer's own memory. Offset 2 x 2^24 selects
// buffer 2, and a length shorter than the buffer is accepted. The `mapped` count is what keeps
// that memory from being freed.
void* Mmap(void* context, void*, std::size_t length, int, int, int fd, off_t offset) {
    State& s = StateOf(context);
    std::lock_guard lock(s.mutex);
    Device* d = s.ByFd(fd);
    const std::size_t index = static_cast<std::size_t>(offset) / kOffsetStep;
    if (!d || offset % kOffsetStep != 0 || index >= d->buffers.size() ||
        length > d->buffers[index].memory.size() || length == 0) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    ++d->counters.mapped;
    return d->buffers[index].memory.data();
}

// With no descriptor to go by, searches every device for a buffer starting at exactly this
// address.
int Munmap(void* context, void* address, std::size_t) {
    State& s = StateOf(context);
    std::lock_guard lock(s.mutex);
    for (const auto& d : s.devices) {
        for (const Buffer& b : d->buffers) {
            if (b.memory.data() != address) continue;
            --d->counters.mapped;
            return 0;
        }
    }
    return Fail(EINVAL);
}

// Rounds up, so 0.4 ms left becomes 1 and not a zero wait that would end early; a past deadline
// gives 0.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Makes the devices' due frames and shortens `timeout` to when the next one is due; false
// (errno EINTR) for a poll to be interrupted.
bool PrepareDevices(State& s, pollfd* fds, nfds_t count, int& timeout) {
    std::lock_guard lock(s.mutex);
    const auto now = Clock::now();
    for (nfds_t i = 0; i < count; ++i) {
        Device* d = s.ByFd(fds[i].fd);
        // A descriptor that is not a camera's is left to the system's poll.
        if (!d) continue;
        // One interrupted device ends the whole poll; frames already made for earlier ones stay in
        // their done lists.
        if (Interrupted(*d)) {
            errno = EINTR;
            return false;
        }
        s.Produce(*d, now);
        if (d->model.faults.pollReturnsAtOnce) timeout = 0;
        const auto due = s.NextDue(*d);
        if (!due) continue;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
        const int ms = static_cast<int>(std::max<long long>(0, wait));
        // A negative timeout means no limit, so the first due time replaces it. With 100 ms
        // allowed and frames due in 20 and 33, the wait is 20.
        if (timeout < 0 || ms < timeout) timeout = ms;
    }
    return true;
}

// Sets what each device reports; the number of descriptors with something to report.
int Report(State& s, pollfd* fds, nfds_t count) {
    std::lock_guard lock(s.mutex);
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
        if (Device* d = s.ByFd(fds[i].fd)) {
            // Replaces what the system saw on the eventfd, which cannot tell a frame from an
            // unplugging. Other descriptors keep the system's answer.
            fds[i].revents = 0;
            if (!d->done.empty()) fds[i].revents |= POLLIN | POLLRDNORM;
            if (d->unplugged) fds[i].revents |= POLLERR | POLLHUP;
            // Reports a frame that is not there, so the dequeue that follows may get EAGAIN.
            if (d->streaming && d->model.faults.spuriousWakeups > 0 && !fds[i].revents) {
                --d->model.faults.spuriousWakeups;
                fds[i].revents = POLLIN;
            }
        }
        ready += fds[i].revents != 0;
    }
    return ready;
}

// Holds the mutex in PrepareDevices and Report but not during the system's poll, so other threads
// can queue or unplug meanwhile. When a wait ends because a frame is due, Report still finds
// nothing; the next round makes the frame, the eventfd is readable, and the poll returns it.
int Poll(void* context, pollfd* fds, nfds_t count, int timeout) {
    State& s = StateOf(context);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        int wait = timeout < 0 ? -1 : MillisecondsUntil(deadline);
        if (!PrepareDevices(s, fds, count, wait)) return -1;
        if (::poll(fds, count, wait) < 0) return -1;
        const int ready = Report(s, fds, count);
        // `wait` is 0 when the client's time is up or pollReturnsAtOnce is set, and then even an
        // empty result is returned.
        if (ready > 0 || wait == 0 || (timeout >= 0 && Clock::now() >= deadline)) return ready;
    }
}

} // namespace

// Installs the call table for the whole process, with this object's state as its context, so two
// of these objects should not live at once. A model without formats keeps zeros for its format,
// size and rate.
SimulatedCameras::SimulatedCameras(std::vector<CameraModel> cameras)
    : state_(std::make_unique<State>()) {
    for (CameraModel& model : cameras) {
        auto d = std::make_unique<Device>();
        d->model = std::move(model);
        // Starts at 0, not readable, which matches `signalled` being false.
        d->readiness = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (!d->model.formats.empty()) {
            const FormatModel& f = d->model.formats.front();
            d->fourcc = f.fourcc;
            d->width = f.sizes.front().width;
            d->height = f.sizes.front().height;
            d->rate = f.sizes.front().rates.front();
        }
        state_->devices.push_back(std::move(d));
    }
    tessak::platform::V4l2Calls calls;
    calls.context = state_.get();
    calls.nodes = &Nodes;
    calls.open = &Open;
    calls.close = &Close;
    calls.ioctl = &Ioctl;
    calls.mmap = &Mmap;
    calls.munmap = &Munmap;
    calls.poll = &Poll;
    tessak::platform::UseV4l2Calls(calls);
}

SimulatedCameras::~SimulatedCameras() {
    // Goes first, so that new calls reach the system and not a state about to be destroyed.
    // Descriptors the client left open are closed after it.
    tessak::platform::UseSystemV4l2Calls();
    for (const auto& entry : state_->open)
        ::close(entry.first);
    for (const auto& d : state_->devices)
        ::close(d->readiness);
}

// The signal wakes a thread waiting in Poll, which then reports POLLERR and POLLHUP. Descriptors
// stay valid until closed.
void SimulatedCameras::Unplug(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    if (Device* d = state_->Find(path)) {
        d->unplugged = true;
        State::Signal(*d);
    }
}

// A copy taken under the lock: the running counters together with the device's present settings,
// or default values for an unknown path.
Counters SimulatedCameras::Of(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    const Device* d = state_->Find(path);
    if (!d) return {};
    Counters c = d->counters;
    c.streaming = d->streaming;
    c.rate = d->rate;
    c.fourcc = d->fourcc;
    c.width = d->width;
    c.height = d->height;
    return c;
}

// Empty before the first delivery; stopping the stream does not clear it.
std::optional<Dequeued> SimulatedCameras::LastDequeued(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    const Device* d = state_->Find(path);
    return d ? d->last : std::nullopt;
}

// Replaces both hooks together. They run under this same mutex, so a change waits for a call in
// progress.
void SimulatedCameras::SetHooks(AnswerHook answer, FrameHook frame) {
    std::lock_guard lock(state_->mutex);
    state_->answerHook = std::move(answer);
    state_->frameHook = std::move(frame);
}

} // namespace simcam

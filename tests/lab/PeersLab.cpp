// The library beside what users pick instead, on the same drivers in the same guest: PortAudio
// capturing from snd-aloop in 160-sample blocks, OpenCV's VideoCapture (V4L2) on vivid at
// 640 x 480, libserialport on the 8250 UART. For each, the CPU time the process spends per second
// of capture and the delay from the driver's timestamp to the start of the client's handler;
// TCG stretches absolute times, so the table's point is the ratio, ours over theirs.
#include <portaudio.h>

#include <fcntl.h>
#include <libserialport.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <opencv2/videoio.hpp>
#include <string>
#include <utility>
#include <vector>

#include "CameraTap.h"
#include "LabGuest.h"
#include "tessak/SerialPort.h"
#include "tessak/SoundStream.h"
#include "tessak/VideoStream.h"

namespace {

constexpr int kRate = 16000;
// 160 samples at 16000 Hz make a block of 10 ms.
constexpr int kBlock = 160;
constexpr double kSeconds = 5.0;

double Now(clockid_t clock = CLOCK_MONOTONIC) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Counts every thread of the process, so work a library does on threads of its own is charged to
// it as well.
double ProcessCpu() {
    return Now(CLOCK_PROCESS_CPUTIME_ID);
}

struct Figures {
    double cpuPerSecond = 0; // CPU seconds per second of capture
    double medianDelay = 0;  // seconds from the driver's timestamp to the handler
    std::size_t samples = 0; // delays measured
};

// Takes a copy, since nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Counts what a capture handler is given, and how late, from the one thread that handles it.
struct BlockLog {
    // The counters are atomic because Measure reads them while a handler may be adding on another
    // thread, as PortAudio's callback does.
    std::atomic<double> delivered{0};
    std::atomic<std::size_t> handlers{0};
    std::mutex mutex;
    std::vector<double> delays; // seconds from the last sample's capture to the handler
    void Add(double frames, double delay) {
        // A load and a store, not one atomic step, so a second thread calling Add could lose
        // frames.
        delivered = delivered + frames;
        ++handlers;
        std::lock_guard lock(mutex);
        // A delay of 0 stands for a block without a timestamp: the block still counts as delivered
        // but stays out of the median.
        if (delay > 0) delays.push_back(delay);
    }
    // The median delay since the last call.
    double TakeMedianDelay() {
        // The exchange leaves the list empty, so a call also starts a new measuring period.
        std::lock_guard lock(mutex);
        return Median(std::exchange(delays, {}));
    }
};

// ---- sound ----

LRESULT CALLBACK SoundListener(HWND, UINT, WPARAM, LPARAM);
// The window procedure gets no pointer to its run, so these carry it; OursSound sets both before
// it starts the stream.
BlockLog* soundLog = nullptr;
const SoundStream* soundStream = nullptr;
constexpr UINT kText = WM_USER + 1, kData = WM_USER + 2;

LRESULT CALLBACK SoundListener(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kData) {
        // Read before anything else, so that the handler's own work does not add to the delay.
        const double now = Now();
        const double captured =
            std::chrono::duration<double>(soundStream->CaptureTime().time_since_epoch()).count();
        // lParam is taken as the number of samples in the block.
        soundLog->Add(static_cast<double>(lParam), now - captured);
        return 0;
    }
    if (message == kText) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The messages of a window go to the thread that made it, so the same thread has to call
// PumpUntil. Each caller passes a class name of its own, since the procedure belongs to the class.
HWND MakeWindow(const char* className, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, className, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The CPU time per second of a running capture, after its first second; `stop` ends it.
Figures Measure(BlockLog& log, const char* who, const std::function<void()>& stop) {
    // One second of sound is kRate samples. If none come within 30 s the measurement goes on
    // regardless, and zero handlers then make main report a failure.
    lab::PumpUntil([&] { return log.delivered >= kRate; }, std::chrono::seconds(30));
    // Throws away the delays of the warm-up.
    log.TakeMedianDelay();
    const double cpu0 = ProcessCpu(), wall0 = Now(), delivered0 = log.delivered;
    const std::size_t handlers0 = log.handlers;
    // The condition is time alone. Our stream needs its messages served meanwhile; PortAudio calls
    // back on its own thread, and for it this merely waits.
    lab::PumpUntil([&] { return Now() - wall0 >= kSeconds; }, std::chrono::seconds(60));
    const double cpu = ProcessCpu() - cpu0, wall = Now() - wall0;
    const double delivered = log.delivered - delivered0;
    const std::size_t handlers = log.handlers - handlers0;
    // Stopped after the readings, so the cost of closing down is not counted as capture.
    stop();
    std::fprintf(stderr, "%s: %.0f samples a second in %zu blocks over %.1f s\n", who,
                 delivered / wall, handlers, wall);
    return {cpu / wall, log.TakeMedianDelay(), handlers};
}

Figures OursSound() {
    // The same card and device, hw:0,0, that LoopbackCaptureDevice looks for, so both libraries
    // capture from one source.
    setenv("TESSAK_INPUT_DEVICE", "Loopback, Loopback PCM (hw:0,0,0)", 1);
    BlockLog log;
    soundLog = &log;
    const HWND window = MakeWindow("peers sound listener", SoundListener);
    SoundStream stream;
    soundStream = &stream;
    stream.StreamTo(window, kText, kData, kBlock);
    stream.SetSampleRate(kRate);
    stream.Start();
    // Measure calls the lambda before it returns, while the log and the stream it refers to are
    // still alive.
    return Measure(log, "ours", [&] { stream.Stop(); });
}

// PortAudio's ALSA host stamps its times on ALSA's status clock, which is not always the
// monotonic one: the handler's "now" is read on whichever clock is nearer to currentTime.
int PortAudioCallback(const void*, void*, unsigned long frames,
                      const PaStreamCallbackTimeInfo* times, PaStreamCallbackFlags, void* data) {
    const double monotonic = Now(), realtime = Now(CLOCK_REALTIME);
    const double now =
        std::abs(realtime - times->currentTime) < std::abs(monotonic - times->currentTime)
            ? realtime
            : monotonic;
    // The ADC time is that of the block's first sample, so the block's length is added to reach
    // its last. With 160 frames stamped 100.000 the last sample is at 100.010, and a handler
    // running at 100.013 is 3 ms late.
    const double lastSample = times->inputBufferAdcTime + static_cast<double>(frames) / kRate;
    const bool stamped = times->inputBufferAdcTime > 0;
    static_cast<BlockLog*>(data)->Add(static_cast<double>(frames), stamped ? now - lastSample : 0);
    return paContinue;
}

PaDeviceIndex LoopbackCaptureDevice() {
    // An error comes back as a negative count, which skips the loop and ends in paNoDevice.
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info->maxInputChannels > 0 &&
            std::string(info->name).find("(hw:0,0)") != std::string::npos)
            return i;
    }
    return paNoDevice;
}

Figures TheirSound() {
    // Figures returned empty have zero samples, which main takes as a capture that failed.
    if (Pa_Initialize() != paNoError) return {};
    BlockLog log;
    PaStreamParameters input{};
    input.device = LoopbackCaptureDevice();
    if (input.device == paNoDevice) {
        std::fprintf(stderr, "PortAudio finds no loopback capture device\n");
        Pa_Terminate();
        return {};
    }
    input.channelCount = 1;
    input.sampleFormat = paInt16;
    // As many blocks in flight as the library keeps (ten), so that neither loses samples.
    input.suggestedLatency = 10.0 * kBlock / kRate;
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, &input, nullptr, kRate, kBlock, paNoFlag, PortAudioCallback, &log) !=
        paNoError) {
        Pa_Terminate();
        return {};
    }
    Pa_StartStream(stream);
    const Figures figures = Measure(log, "PortAudio", [&] {
        // Pa_StopStream returns once the callback is done, so nothing writes to the log after it.
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    });
    Pa_Terminate();
    return figures;
}

// ---- camera ----

struct VideoRun {
    lab::CameraTap* tap;
    std::vector<double> delays;
    int frames = 0;
};
VideoRun* videoRun = nullptr;

double Seconds(const timeval& t) {
    return t.tv_sec + t.tv_usec / 1e6;
}

LRESULT CALLBACK VideoClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only wParam 1 is counted as a frame; the same message with another value is swallowed below.
    if (message == WM_APP + 3 && wParam == 1) {
        const double now = Now();
        // The delay runs from the kernel's stamp on the buffer the tap saw dequeued last.
        if (const auto raw = videoRun->tap->Last())
            videoRun->delays.push_back(now - Seconds(raw->timestamp));
        ++videoRun->frames;
        return 0;
    }
    if (message == WM_APP + 3) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

Figures OursCamera() {
    // The tap has to be in place before the stream makes its V4L2 calls. Being declared first it
    // is also destroyed last, after the stream that calls through it.
    lab::CameraTap tap;
    VideoRun run{&tap, {}, 0};
    videoRun = &run;
    const HWND window = MakeWindow("peers video client", VideoClient);
    VideoStream video;
    video.Setup(window, WM_APP + 3, 0);
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biWidth = 640;
    wanted.biHeight = 480;
    wanted.biBitCount = 24;
    wanted.biCompression = BI_RGB;
    capSetVideoFormat(video.CaptureWindow(), &wanted, sizeof wanted);
    video.Setup(window, WM_APP + 3, 0);
    video.Start();
    // Three frames of warm-up, as many as TheirCamera reads before it starts its clock.
    lab::PumpUntil([&] { return run.frames >= 3; }, std::chrono::seconds(30));
    // Only delays is reset; frames goes on counting from the warm-up, which is why the result
    // reports the number of delays.
    run.delays.clear();
    const double cpu0 = ProcessCpu(), wall0 = Now();
    lab::PumpUntil([&] { return Now() - wall0 >= kSeconds; }, std::chrono::seconds(60));
    const double cpu = ProcessCpu() - cpu0, wall = Now() - wall0;
    video.Shutdown();
    return {cpu / wall, Median(run.delays), run.delays.size()};
}

Figures TheirCamera() {
    // Naming the backend keeps OpenCV from choosing another one for device 0.
    cv::VideoCapture capture(0, cv::CAP_V4L2);
    if (!capture.isOpened()) return {};
    capture.set(cv::CAP_PROP_FRAME_WIDTH, 640);
    capture.set(cv::CAP_PROP_FRAME_HEIGHT, 480);
    // At 5 frames a second the five seconds yield about 25 delays.
    capture.set(cv::CAP_PROP_FPS, 5);
    cv::Mat frame;
    for (int i = 0; i < 3; ++i)
        capture.read(frame);
    std::vector<double> delays;
    const double cpu0 = ProcessCpu(), wall0 = Now();
    // read waits for the next frame, so the camera paces the loop. If a read fails the loop ends
    // early, and dividing by the true wall time keeps the figure per second.
    while (Now() - wall0 < kSeconds && capture.read(frame)) {
        const double now = Now();
        // With the V4L2 backend this property is the buffer's timestamp in milliseconds, hence the
        // division.
        delays.push_back(now - capture.get(cv::CAP_PROP_POS_MSEC) / 1000.0);
    }
    const double cpu = ProcessCpu() - cpu0, wall = Now() - wall0;
    return {cpu / wall, Median(delays), delays.size()};
}

// ---- serial ----

constexpr std::size_t kSerialBytes = 256 * 1024;

// Sends the host side a command through a descriptor of its own, beside the one the library under
// test holds on the same port. O_NOCTTY keeps the port from becoming the process's controlling
// terminal.
void Tell(const std::string& command) {
    const int fd = open("/dev/ttyS1", O_WRONLY | O_NOCTTY);
    const std::string line = command + "\n";
    (void)!write(fd, line.data(), line.size());
    // Waits until the whole line has gone out before the descriptor is closed.
    tcdrain(fd);
    close(fd);
}

// Never reset, so the count is right for a single run of OursSerial per process.
std::size_t serialReceived = 0;
LRESULT CALLBACK SerialClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7) {
        serialReceived += static_cast<std::size_t>(lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

Figures OursSerial() {
    const HWND window = MakeWindow("peers serial client", SerialClient);
    SerialPort port;
    port.Open("/dev/ttyS1", 115200, window, WM_USER + 7, 4096);
    const double cpu0 = ProcessCpu(), wall0 = Now();
    Tell("SEND " + std::to_string(kSerialBytes) + " 3");
    // With ten bits on the wire per byte, 115200 baud carries 11520 bytes a second, so 262144
    // bytes take about 23 s at line rate and the limit leaves roughly five times that.
    lab::PumpUntil([] { return serialReceived >= kSerialBytes; }, std::chrono::seconds(120));
    const double cpu = ProcessCpu() - cpu0, wall = Now() - wall0;
    port.Close();
    // No delay is measured for serial, and samples holds bytes here instead of handler calls.
    return {cpu / wall, 0, serialReceived};
}

Figures TheirSerial() {
    sp_port* port = nullptr;
    // The port is opened only if it was found, since the second call is skipped when the first
    // fails.
    if (sp_get_port_by_name("/dev/ttyS1", &port) != SP_OK ||
        sp_open(port, SP_MODE_READ_WRITE) != SP_OK)
        return {};
    sp_set_baudrate(port, 115200);
    sp_set_bits(port, 8);
    sp_set_parity(port, SP_PARITY_NONE);
    sp_set_stopbits(port, 1);
    // RTS/CTS lets the receiving side hold the sender off while its buffer is full.
    sp_set_flowcontrol(port, SP_FLOWCONTROL_RTSCTS);
    std::vector<char> buffer(4096);
    std::size_t received = 0;
    const double cpu0 = ProcessCpu(), wall0 = Now();
    Tell("SEND " + std::to_string(kSerialBytes) + " 4");
    while (received < kSerialBytes && Now() - wall0 < 120) {
        // Returns as soon as some bytes are there, or with 0 after 1000 ms, so the loop looks at
        // its own deadline about once a second even on a silent line.
        const int n = sp_blocking_read_next(port, buffer.data(), buffer.size(), 1000);
        if (n > 0) received += static_cast<std::size_t>(n);
    }
    const double cpu = ProcessCpu() - cpu0, wall = Now() - wall0;
    sp_close(port);
    sp_free_port(port);
    return {cpu / wall, 0, received};
}

enum class Delays { Difference, None };

// Delays compare as a difference: a driver's stamp is off the true moment by the same for every
// client (vivid stamps a frame ahead of the moment it is done), so their ratio says nothing.
void Row(const char* what, const char* peer, const Figures& ours, const Figures& theirs,
         Delays delays) {
    // A peer figure of 0 gives 0.00 in place of a division by zero. Otherwise 0.02 against 0.05
    // prints 0.40: ours needs 40% of the peer's CPU time.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("| %s | %s | %.4f | %.4f | %.2f |", what, peer, ours.cpuPerSecond,
                theirs.cpuPerSecond, ratio(ours.cpuPerSecond, theirs.cpuPerSecond));
    // Three n/a cells stand in for both delays and their difference, so the row keeps the nine
    // columns of the heading.
    if (delays == Delays::None) {
        std::printf(" n/a | n/a | n/a | %zu / %zu |\n", ours.samples, theirs.samples);
        return;
    }
    std::printf(" %.2f | %.2f |", ours.medianDelay * 1000, theirs.medianDelay * 1000);
    // Negative when ours is quicker: 2.0 ms against 3.5 ms prints -1.50 ms.
    std::printf(" %+.2f ms |", (ours.medianDelay - theirs.medianDelay) * 1000);
    std::printf(" %zu / %zu |\n", ours.samples, theirs.samples);
}

} // namespace

int main() {
    if (!lab::InLabGuest()) {
        std::fprintf(stderr, "lab_peers needs the lab guest: run scripts/lab.sh peers\n");
        return 1;
    }
    // The result is not looked at: a driver that did not load shows up later as a capture without
    // samples. The semicolon lets vivid load even if snd-aloop fails.
    lab::Run("modprobe snd-aloop pcm_substreams=1; modprobe vivid");
    // Declarators are initialised from left to right, so on each device our run has ended before
    // the peer's begins.
    const Figures oursSound = OursSound(), theirSound = TheirSound();
    const Figures oursCamera = OursCamera(), theirCamera = TheirCamera();
    const Figures oursSerial = OursSerial(), theirSerial = TheirSerial();
    std::printf(
        "| capture | peer | CPU s/s ours | CPU s/s theirs | CPU ours/theirs | delay ms "
        "ours | delay ms theirs | delay ours − theirs | handlers or bytes (ours / theirs) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    Row("snd-aloop, 16000 Hz, 160-sample blocks", "PortAudio", oursSound, theirSound,
        Delays::Difference);
    Row("vivid, 640 x 480, 5 frames per second", "OpenCV VideoCapture (V4L2)", oursCamera,
        theirCamera, Delays::Difference);
    Row("8250 UART, 115200 baud, 256 KiB", "libserialport", oursSerial, theirSerial, Delays::None);
    // Sound and camera need at least one sample, serial the full byte count. The table is printed
    // either way, and the exit status tells whether it is complete.
    const bool measured = oursSound.samples && theirSound.samples && oursCamera.samples &&
                          theirCamera.samples && oursSerial.samples >= kSerialBytes &&
                          theirSerial.samples >= kSerialBytes;
    if (!measured) std::fprintf(stderr, "lab_peers: a capture gave nothing to measure\n");
    return measured ? 0 : 1;
}

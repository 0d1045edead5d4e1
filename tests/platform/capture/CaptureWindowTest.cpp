// The capture window's messages, through the test-pattern driver.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "CaptureTestSupport.h"
#include "camera/SimulatedCamera.h"
#include "tessak/platform/test_pattern.h"
#include "tessak/platform/vfw.h"

using namespace tessak::platform;
using capture_testing::ClientWindow;
using capture_testing::PumpUntil;

namespace {

// Sent to the client window for each frame when Observed::notify is set; the handlers of those
// cases return true for it.
constexpr UINT kFrameSeen = WM_APP + 7;

// What the callbacks saw; they are plain functions, so they report here.
struct Observed {
    // Guards errors. The counters and flags are atomic, and the plain window and thread fields are
    // set before streaming starts.
    std::mutex mutex;
    std::atomic<int> frames{0};
    std::atomic<DWORD> bytesUsed{0};
    std::atomic<bool> dataPresent{false};
    std::atomic<bool> onWindowThread{false};
    std::vector<std::string> errors;
    DWORD windowThread = 0;
    HWND notify = nullptr; // when set, each frame is sent there
    HWND client = nullptr; // otherwise each callback wakes the test's pump through it
};
// Points at the running fixture's seen from SetUp to TearDown. The callbacks use it unchecked, so
// no capture may be running outside that span.
Observed* observed = nullptr;

// Called on the streaming thread. It stores what it saw of the frame before it raises frames, so a
// test that has waited for the count can read the other fields.
LRESULT CALLBACK OnFrame(HWND, LPVIDEOHDR header) {
    observed->bytesUsed = header->dwBytesUsed;
    observed->dataPresent =
        header->lpData != nullptr && header->dwBufferLength >= header->dwBytesUsed;
    // Only ever set to true, so a single call on the window's thread is enough to be noticed
    // later.
    if (GetCurrentThreadId() == observed->windowThread) observed->onWindowThread = true;
    ++observed->frames;
    if (observed->notify) {
        // SendMessageA returns only after the client's handler has run, so the handler acts while
        // the streaming thread is still inside this callback. The posted WM_NULL below waits for
        // nothing and merely wakes PumpUntil.
        SendMessageA(observed->notify, kFrameSeen, 1, 0);
    } else {
        PostMessageA(observed->client, WM_NULL, 0, 0);
    }
    return TRUE;
}

LRESULT CALLBACK OnError(HWND, int id, LPCSTR text) {
    std::lock_guard lock(observed->mutex);
    // Id and text are joined for one comparison: id 5 with "the bars ran out" becomes "5 the bars
    // ran out".
    observed->errors.push_back(std::to_string(id) + " " + text);
    PostMessageA(observed->client, WM_NULL, 0, 0);
    return TRUE;
}

class CaptureWindowTest : public testing::Test {
protected:
    void SetUp() override {
        observed = &seen;
        seen.windowThread = GetCurrentThreadId();
        seen.client = client.Handle();
        ResetCaptureRecord();
    }
    void TearDown() override {
        // The window goes first, while observed is still set, because its callbacks use that
        // pointer. IsWindow skips a window that the case, or the end of its owner, has already
        // destroyed.
        if (IsWindow(capture)) DestroyWindow(capture);
        // The camera cases select no driver themselves, so the test pattern must not stay selected
        // after a case.
        UseSystemDrivers();
        observed = nullptr;
    }
    // Selects the test pattern and creates the window but does not connect, so that cases can also
    // check what happens without a driver.
    void Open(TestPatternSetup setup = {}) {
        UseTestPattern(setup);
        capture = capCreateCaptureWindowA("capture", 0, 0, 0, 320, 240, client.Handle(), 0);
        ASSERT_NE(capture, nullptr);
    }
    // A setup that does not pace its frames by the requested period. With frames at 0 the pattern
    // keeps delivering until the case ends the capture.
    static TestPatternSetup Fast(DWORD frames, PatternSize size = {}) {
        TestPatternSetup setup;
        setup.size = size;
        setup.pacing = Pacing::AsFastAsTaken;
        setup.frameCount = frames;
        return setup;
    }

    Observed seen;
    ClientWindow client;
    HWND capture = nullptr;
};

TEST_F(CaptureWindowTest, FormatSizeFirstThenTheBlock) {
    Open(Fast(0, {640, 480, PatternFormat::I420}));
    EXPECT_EQ(capGetVideoFormatSize(capture), 0u) << "no driver yet";
    ASSERT_TRUE(capDriverConnect(capture, 0));
    const DWORD size = capGetVideoFormatSize(capture);
    ASSERT_EQ(size, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header{};
    EXPECT_EQ(capGetVideoFormat(capture, &header, size), size);
    EXPECT_EQ(header.biWidth, 640);
    EXPECT_EQ(header.biHeight, 480);
    EXPECT_EQ(header.biCompression, MAKEFOURCC('I', '4', '2', '0'));
    BYTE partial[8] = {};
    // A buffer shorter than the 40-byte header is no error: the result is the 8 bytes it has room
    // for.
    EXPECT_EQ(capGetVideoFormat(capture, partial, sizeof partial), 8u);
}

TEST_F(CaptureWindowTest, ParametersRoundTripAndNeedADriver) {
    Open();
    CAPTUREPARMS p{};
    // Reading the parameters works without a driver; only setting them needs one.
    ASSERT_TRUE(capCaptureGetSetup(capture, &p, sizeof p));
    EXPECT_FALSE(capCaptureSetSetup(capture, &p, sizeof p)) << "no driver to set them for";
    ASSERT_TRUE(capDriverConnect(capture, 0));
    p.dwRequestMicroSecPerFrame = 200000;
    p.wNumAudioRequested = 3;
    // A size one byte short of the structure is refused.
    EXPECT_FALSE(capCaptureSetSetup(capture, &p, sizeof p - 1));
    ASSERT_TRUE(capCaptureSetSetup(capture, &p, sizeof p));
    CAPTUREPARMS back{};
    ASSERT_TRUE(capCaptureGetSetup(capture, &back, sizeof back));
    EXPECT_EQ(back.dwRequestMicroSecPerFrame, 200000u);
    EXPECT_EQ(back.wNumAudioRequested, 3u);
    p.dwRequestMicroSecPerFrame = 0;
    EXPECT_FALSE(capCaptureSetSetup(capture, &p, sizeof p)) << "a frame period of 0";
}

TEST_F(CaptureWindowTest, ConnectionsTheDriverRefuses) {
    TestPatternSetup refusing;
    refusing.refuseConnect = true;
    Open(refusing);
    EXPECT_FALSE(capDriverConnect(capture, 0));
    // The window stays the same and only the setup is replaced, so the next connection must use
    // the new setup.
    UseTestPattern({});
    EXPECT_FALSE(capDriverConnect(capture, 1)) << "the test pattern is driver 0 only";
    EXPECT_TRUE(capDriverConnect(capture, 0));
    char name[64] = {};
    EXPECT_TRUE(capDriverGetName(capture, name, sizeof name));
    EXPECT_STREQ(name, "tessak test pattern");
}

TEST_F(CaptureWindowTest, ACameraThatCannotBeUsedIsNoConnectionAndSaysWhy) {
    simcam::CameraModel busy;
    busy.faults.busyAtSetFormat = true;
    struct Case {
        std::vector<simcam::CameraModel> cameras;
        std::string failure;
    };
    for (const Case& c :
         {Case{{}, "No camera was found: there is no /dev/video device."},
          Case{{busy}, "Simulated UVC Camera (/dev/video0) is in use by another program."}}) {
        // Lives for one round of the loop. The window is destroyed at the end of the round, before
        // this object goes.
        simcam::SimulatedCameras cameras(c.cameras);
        capture = capCreateCaptureWindowA("capture", 0, 0, 0, 320, 240, nullptr, 0);
        EXPECT_FALSE(capDriverConnect(capture, 0));
        char text[256] = {};
        ASSERT_TRUE(capDriverGetFailure(capture, text, sizeof text));
        EXPECT_EQ(std::string(text), c.failure);
        // A failed connection leaves the window without a driver, so there is no name to report.
        EXPECT_FALSE(capDriverGetName(capture, text, sizeof text)) << "no test pattern instead";
        DestroyWindow(capture);
    }
}

TEST_F(CaptureWindowTest, ACameraStreamsConvertedFramesAtTheRequestedPeriod) {
    simcam::SimulatedCameras cameras;
    capture = capCreateCaptureWindowA("capture", 0, 0, 0, 320, 240, client.Handle(), 0);
    ASSERT_TRUE(capDriverConnect(capture, 0));
    char name[128] = {};
    EXPECT_FALSE(capDriverGetFailure(capture, name, sizeof name));
    ASSERT_TRUE(capDriverGetName(capture, name, sizeof name));
    EXPECT_STREQ(name, "Simulated UVC Camera (/dev/video0)");
    CAPTUREPARMS p{};
    capCaptureGetSetup(capture, &p, sizeof p);
    // 200000 microseconds per frame is 1000000 / 200000 = 5 frames per second.
    p.dwRequestMicroSecPerFrame = 200000;
    ASSERT_TRUE(capCaptureSetSetup(capture, &p, sizeof p));
    BITMAPINFOHEADER format{};
    ASSERT_EQ(capGetVideoFormat(capture, &format, sizeof format), sizeof format);
    capSetCallbackOnVideoStream(capture, OnFrame);
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    ASSERT_TRUE(PumpUntil([&] { return seen.frames >= 3; }));
    capCaptureAbort(capture);
    // The callback gets frames in the window's format, so their size is that of biSizeImage and
    // not that of the camera's own format.
    EXPECT_EQ(seen.bytesUsed, format.biSizeImage);
    EXPECT_EQ(cameras.Of().rate, 15u) << "the nearest rate the camera has to 5 per second";
    EXPECT_FALSE(cameras.Of().streaming);
    DestroyWindow(capture); // the driver goes before the camera does
}

TEST_F(CaptureWindowTest, ACameraThatCannotStartSaysWhy) {
    simcam::CameraModel busy;
    // The fault strikes only when streaming starts, so connecting still succeeds and the failure
    // text comes from the start.
    busy.faults.busyAtStreamOn = true;
    simcam::SimulatedCameras cameras({busy});
    capture = capCreateCaptureWindowA("capture", 0, 0, 0, 320, 240, client.Handle(), 0);
    ASSERT_TRUE(capDriverConnect(capture, 0));
    EXPECT_FALSE(capCaptureSequenceNoFile(capture));
    char text[256] = {};
    ASSERT_TRUE(capDriverGetFailure(capture, text, sizeof text));
    EXPECT_STREQ(text, "Simulated UVC Camera (/dev/video0) is in use by another program.");
    // Eight bytes hold seven characters and the terminator, so the message is cut to "Simulat".
    char cut[8] = {};
    ASSERT_TRUE(capDriverGetFailure(capture, cut, sizeof cut));
    EXPECT_STREQ(cut, "Simulat");
    DestroyWindow(capture);
}

TEST_F(CaptureWindowTest, StreamsFramesOnItsOwnThreadUntilAborted) {
    Open(Fast(0, {160, 120, PatternFormat::Rgb24}));
    ASSERT_TRUE(capDriverConnect(capture, 0));
    ASSERT_TRUE(capSetCallbackOnVideoStream(capture, OnFrame));
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    EXPECT_FALSE(capCaptureSequenceNoFile(capture)) << "already streaming";
    // The format cannot be changed while frames are being delivered.
    EXPECT_FALSE(capSetVideoFormat(capture, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return seen.frames >= 5; }));
    EXPECT_TRUE(capCaptureAbort(capture));
    // Read after the abort has returned: called from the window's thread, it waits for the
    // streaming thread, so this count must be final.
    const int frames = seen.frames;
    EXPECT_EQ(seen.bytesUsed, 160u * 120 * 3);
    EXPECT_TRUE(seen.dataPresent);
    EXPECT_FALSE(seen.onWindowThread);
    // With a limit of zero, PumpUntil handles what is already queued, finds the condition false
    // and returns at once. A notification left over from streaming would be dispatched here.
    PumpUntil([] { return false; }, std::chrono::milliseconds(0));
    EXPECT_EQ(seen.frames, frames) << "no frame after the abort";
    // SetUp resets the record, so it counts the frames of this case alone.
    EXPECT_EQ(static_cast<int>(RecordedCapture().framesDelivered), frames);
}

TEST_F(CaptureWindowTest, DriverErrorsReachTheErrorCallbackAndStreamingGoesOn) {
    TestPatternSetup setup = Fast(3);
    // The 5 is the id that OnError receives along with the text.
    setup.errors = {{1, 5, "the bars ran out"}};
    Open(setup);
    ASSERT_TRUE(capDriverConnect(capture, 0));
    capSetCallbackOnError(capture, OnError);
    capSetCallbackOnVideoStream(capture, OnFrame);
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    // The pattern ends after three frames, so the count can be compared exactly; the error must
    // not cost any of them.
    ASSERT_TRUE(PumpUntil([&] { return seen.frames == 3; }));
    capCaptureStop(capture);
    // OnError writes the list on another thread, hence the lock for reading it.
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.errors, std::vector<std::string>{"5 the bars ran out"});
}

TEST_F(CaptureWindowTest, RefusedStreamingStartsNothing) {
    TestPatternSetup setup;
    setup.refuseStreaming = true;
    Open(setup);
    EXPECT_FALSE(capCaptureSequenceNoFile(capture)) << "no driver";
    ASSERT_TRUE(capDriverConnect(capture, 0));
    EXPECT_FALSE(capCaptureSequenceNoFile(capture));
}

// The frame callback sends to the client window, whose handler aborts capture: the abort cannot
// wait for the thread that waits for it, and must still end streaming.
TEST_F(CaptureWindowTest, AbortFromWithinTheFrameNotificationEndsStreaming) {
    Open(Fast(0));
    seen.notify = client.Handle();
    int handled = 0;
    client.SetHandler([&](UINT message, WPARAM, LPARAM) {
        if (message != kFrameSeen) return false;
        // Aborts at exactly the third notification, while the streaming thread waits in
        // SendMessageA. Later notifications do not abort, so the second capture below is not ended
        // from here.
        if (++handled == 3) capCaptureAbort(capture);
        return true;
    });
    ASSERT_TRUE(capDriverConnect(capture, 0));
    capSetCallbackOnVideoStream(capture, OnFrame);
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    ASSERT_TRUE(PumpUntil([&] { return handled >= 3; }));
    // Starting is refused while a capture runs, so success proves that the abort took effect.
    EXPECT_TRUE(capCaptureSequenceNoFile(capture)) << "streaming ended, so it starts again";
    capCaptureAbort(capture);
    // The second capture notifies the same handler and may have raised the count beyond three.
    EXPECT_GE(handled, 3);
}

TEST_F(CaptureWindowTest, DestroyingTheOwnerEndsStreaming) {
    Open(Fast(0));
    seen.notify = client.Handle();
    client.SetHandler([](UINT message, WPARAM, LPARAM) { return message == kFrameSeen; });
    ASSERT_TRUE(capDriverConnect(capture, 0));
    capSetCallbackOnVideoStream(capture, OnFrame);
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    ASSERT_TRUE(PumpUntil([&] { return seen.frames >= 2; }));
    // Happens while the streaming thread may be sending to this very window, so the teardown has
    // to end streaming without waiting forever on that send.
    DestroyWindow(client.Handle());
    EXPECT_FALSE(IsWindow(capture)) << "the capture window is owned by the client window";
    // Taken once both windows are gone; the count may not rise after this.
    const int frames = seen.frames;
    PumpUntil([] { return false; }, std::chrono::milliseconds(0));
    EXPECT_EQ(seen.frames, frames);
}

} // namespace

namespace {

// With preview on and the window shown, each frame is painted into the window; the colours of
// the test pattern's first frame are known: white bars at its left edge, black at its right,
// brighter at the top than at the bottom.
class PreviewTest : public CaptureWindowTest, public testing::WithParamInterface<PatternFormat> {};

TEST_P(PreviewTest, PaintsTheLatestFrameIntoTheShownWindow) {
    // A single frame, so the picture stays at the first one, whose colours are known.
    Open(Fast(1, {64, 48, GetParam()}));
    ShowWindow(capture, SW_SHOW);
    ASSERT_TRUE(capDriverConnect(capture, 0));
    ASSERT_TRUE(capPreview(capture, TRUE));
    capSetCallbackOnVideoStream(capture, OnFrame);
    const HDC dc = GetDC(capture);
    // The pixel's colour before any frame, at the right edge where the black bar will be painted.
    const COLORREF before = GetPixel(dc, 63, 0);
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    // The callback and the painting are separate events, so the wait is for both: the frame
    // counted and the pixel changed.
    ASSERT_TRUE(PumpUntil([&] { return seen.frames == 1 && GetPixel(dc, 63, 0) != before; }));
    capCaptureAbort(capture);
    const auto brightness = [&](int x, int y) {
        const COLORREF c = GetPixel(dc, x, y);
        // The sum of three channels, from 0 to 765. The limits below are per-channel values times
        // three: above 705 for white, below 120 for black.
        return GetRValue(c) + GetGValue(c) + GetBValue(c);
    };
    EXPECT_GT(brightness(0, 0), 3 * 235) << "white at the top left";
    EXPECT_LT(brightness(63, 0), 3 * 40) << "black at the top right";
    // Row 47 is the last of 48. A picture painted upside down would have its brighter end there
    // and fail.
    EXPECT_GT(brightness(0, 0), brightness(0, 47)) << "the picture is upright";
    ReleaseDC(capture, dc);
}

std::string FormatName(const testing::TestParamInfo<PatternFormat>& info) {
    // Indexed by the value of PatternFormat, so the names must stay in the order of that
    // enumeration.
    static const char* const names[] = {"Rgb24", "I420", "Yuy2"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Formats, PreviewTest,
                         testing::Values(PatternFormat::Rgb24, PatternFormat::I420,
                                         PatternFormat::Yuy2),
                         FormatName);

} // namespace

namespace {

// Ten unreadable frames, then fifteen good ones: at the twentieth frame half have been dropped.
class DropTest : public CaptureWindowTest, public testing::WithParamInterface<UINT> {};

TEST_P(DropTest, ReportsDropsBeyondTheAllowedShareOnce) {
    // The 15 counts only good frames; the ten unreadable ones come on top, making 25 in all.
    TestPatternSetup setup = Fast(15, {32, 24});
    setup.unreadableFrames = 10;
    Open(setup);
    ASSERT_TRUE(capDriverConnect(capture, 0));
    CAPTUREPARMS p{};
    capCaptureGetSetup(capture, &p, sizeof p);
    p.wPercentDropForError = GetParam();
    ASSERT_TRUE(capCaptureSetSetup(capture, &p, sizeof p));
    capSetCallbackOnError(capture, OnError);
    capSetCallbackOnVideoStream(capture, OnFrame);
    ASSERT_TRUE(capCaptureSequenceNoFile(capture));
    ASSERT_TRUE(PumpUntil([&] { return seen.frames == 15; }));
    capCaptureAbort(capture);
    std::lock_guard lock(seen.mutex);
    // At the twentieth frame 10 of 20 are lost, which is 50 percent. A limit of 10 is exceeded and
    // reported once, although the final 10 of 25 is still above it; limits of 50 and 99 are not
    // exceeded.
    if (GetParam() < 50) {
        EXPECT_EQ(seen.errors, std::vector<std::string>{"1004 10 of 20 frames were dropped."});
    } else {
        EXPECT_TRUE(seen.errors.empty()) << "half is not more than half";
    }
}

// One limit below the dropped share, one equal to it and one above it.
INSTANTIATE_TEST_SUITE_P(Percent, DropTest, testing::Values(10u, 50u, 99u));

} // namespace

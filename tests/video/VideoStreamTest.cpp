// VideoStream's capture control through the test-pattern driver. The first-capture flag is
// process-wide and never returns to 1, as in a program; each case runs in a process of its own
// (one CTest test per case).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureTestSupport.h"
#include "tessak/VideoStream.h"
#include "tessak/VideoStreamStatus.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/test_pattern.h"

using namespace tessak::platform;
using capture_testing::ClientWindow;
using capture_testing::PumpUntil;

namespace {

// The fixture's handler counts this message alone, so a stream given another number, such as
// kVideoMessage + 1 for the second object below, adds nothing to the counters.
constexpr UINT kVideoMessage = WM_APP + 3;
constexpr DWORD kI420 = VideoStream::kFormatI420;

// A test that waits for an exact total passes `frames` (20 or 3000 here). The others leave it 0
// and end the stream themselves, by Stop, Shutdown or destruction.
TestPatternSetup Pattern(PatternSize size = {}, DWORD frames = 0) {
    TestPatternSetup setup;
    setup.size = size;
    setup.pacing = Pacing::AsFastAsTaken;
    setup.frameCount = frames;
    return setup;
}

// The tests drive a VideoStream local to the test body and watch it from three sides: the driver's
// event record, the recorded message boxes, and the notifications counted by the client window.
// The stream dies with the body, before the fixture's destructor gives the system drivers back.
class VideoStreamTest : public testing::Test {
protected:
    VideoStreamTest()
        : client([this](UINT message, WPARAM wParam, LPARAM) {
              // Returning false leaves other messages unhandled here. Of the video messages,
              // WPARAM 1 counts as a frame and any other value as an error.
              if (message != kVideoMessage) return false;
              (wParam == 1 ? frames : errors)++;
              // The counter has already gone up, so a handler sees the number of its own frame:
              // `frames` is 3 during the third call.
              if (wParam == 1 && onFrame) onFrame();
              return true;
          }) {
        // The record is cleared before a test makes any capture call, so counts such as
        // windowsCreated and connects can be compared with absolute numbers. A test that needs
        // another pattern calls UseTestPattern again before its first Setup.
        ResetCaptureRecord();
        UseTestPattern(Pattern());
    }
    ~VideoStreamTest() override { UseSystemDrivers(); }

    // Reading the texts also checks that each box had nothing but an OK button, so tests compare
    // texts alone.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : boxes->Shown()) {
            EXPECT_EQ(box.style, static_cast<UINT>(MB_OK));
            texts.push_back(box.text);
        }
        return texts;
    }
    // Returns the events recorded after an earlier size of the list. Both iterators come from the
    // one local copy, and the clamp turns a mark past its end into an empty result instead of an
    // invalid range.
    std::vector<std::string> EventsSince(std::size_t from) const {
        const auto events = RecordedCapture().events;
        return {events.begin() + static_cast<long>(std::min(from, events.size())), events.end()};
    }
    // Pumps until `count` more frames have been handled.
    bool FramesArrive(int count) {
        // The target counts from the present total, so frames handled earlier cannot satisfy the
        // wait: with 3 handled and a count of 2 it waits for 5. The comparison is >= because the
        // total may pass the target between two checks.
        const int target = frames + count;
        return PumpUntil([&] { return frames >= target; });
    }
    // The predicate never holds, so the zero time limit is what ends the pump. Tests call this
    // before asserting that a counter did not move, to give a stray or repeated notification its
    // chance to show up.
    void Settle() {
        PumpUntil([] { return false; }, std::chrono::milliseconds(0));
    }

    ScopedRecordingPresenter boxes;
    int frames = 0;
    int errors = 0;
    // Runs inside the client window's message handling; when empty, frames are just counted.
    // Handlers capture locals of the test by reference, so frames must have stopped before those
    // locals go out of scope.
    std::function<void()> onFrame;
    // Declared last, so it is built after the counters and onFrame and destroyed before them; its
    // handler reaches them through `this`.
    ClientWindow client;
};

TEST_F(VideoStreamTest, FirstSetupMakesTheOnlyWindowAndConnection) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    ASSERT_TRUE(IsWindow(video.CaptureWindow()));
    char title[64] = {};
    GetWindowTextA(video.CaptureWindow(), title, sizeof title);
    EXPECT_STREQ(title, "VideoStream Window");
    RECT rect{};
    GetWindowRect(video.CaptureWindow(), &rect);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(rect.bottom - rect.top, 240);
    EXPECT_FALSE(IsWindowVisible(video.CaptureWindow()));
    EXPECT_NE(video.FrameBuffer(), nullptr);

    // Marks the end of the first Setup's events. The list expected below is then the second
    // Setup's alone: it repeats parameters, preview, format and callbacks, but creates no window
    // and makes no connection.
    const std::size_t mark = RecordedCapture().events.size();
    video.Setup(client.Handle(), kVideoMessage, 0);
    const CaptureRecord record = RecordedCapture();
    EXPECT_EQ(record.windowsCreated, 1);
    EXPECT_EQ(record.connects, 1);
    EXPECT_EQ(EventsSince(mark),
              (std::vector<std::string>{"get parameters", "set parameters", "preview on",
                                        "get format size", "get format", "error callback set",
                                        "frame callback set"}));
    EXPECT_NE(video.FrameBuffer(), nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VideoStreamTest, SetupChangesSixParametersAndKeepsTheRest) {
    // A separate window reads the parameters before VideoStream has touched them, and is gone
    // again before Setup makes its own window.
    const HWND probe = capCreateCaptureWindowA("probe", 0, 0, 0, 10, 10, nullptr, 0);
    CAPTUREPARMS before{};
    capCaptureGetSetup(probe, &before, sizeof before);
    DestroyWindow(probe);

    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    const CAPTUREPARMS after = RecordedCapture().lastParameters;
    // 200000 microseconds a frame asks for five frames a second.
    EXPECT_EQ(after.dwRequestMicroSecPerFrame, 200000u);
    EXPECT_EQ(after.wPercentDropForError, 99u);
    EXPECT_EQ(after.fYield, 1);
    EXPECT_EQ(after.fCaptureAudio, 0);
    EXPECT_EQ(after.fAbortLeftMouse, 0);
    EXPECT_EQ(after.fAbortRightMouse, 0);
    // Starting from the values as read and changing just the six makes the byte comparison fail if
    // Setup alters a seventh member.
    CAPTUREPARMS expected = before;
    expected.dwRequestMicroSecPerFrame = 200000;
    expected.wPercentDropForError = 99;
    expected.fYield = 1;
    expected.fCaptureAudio = 0;
    expected.fAbortLeftMouse = 0;
    expected.fAbortRightMouse = 0;
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << "the other members as read";
    // The audio buffer count is remembered by the object although the parameters sent to the
    // driver leave it unchanged.
    EXPECT_EQ(video.SavedAudioBufferCount(), before.wNumAudioRequested);
}

TEST_F(VideoStreamTest, TheDialogsChoiceIsRecorded) {
    // `dialogs` is the running total since the record was cleared, not the number opened by one
    // Setup.
    struct Case {
        int dialog;
        int dialogs;
        int width, height, bits;
        DWORD format;
    };
    TestPatternSetup setup = Pattern();
    setup.dialogChooses = true;
    setup.dialogChoice = {640, 480, PatternFormat::I420};
    UseTestPattern(setup);
    VideoStream video;
    // Both cases go through the same object, so the second also shows that a later Setup replaces
    // the stored format: the plane size goes from 320 * 240 = 76800 to 640 * 480 = 307200. In the
    // first case no dialog opens, although the pattern has a choice ready.
    for (const Case& c : {Case{0, 0, 320, 240, 24, BI_RGB}, Case{1, 1, 640, 480, 12, kI420}}) {
        video.Setup(client.Handle(), kVideoMessage, c.dialog);
        EXPECT_EQ(RecordedCapture().dialogs, c.dialogs);
        EXPECT_EQ(video.FrameWidth(), c.width);
        EXPECT_EQ(video.FrameHeight(), c.height);
        EXPECT_EQ(video.BitCount(), c.bits);
        EXPECT_EQ(video.FormatCode(), c.format);
        EXPECT_EQ(video.PlaneSize(), c.width * c.height);
    }
}

// Stop, Hide and Shutdown must do nothing, not even reach the driver, when there is no capture
// window. Start reports its failure, and the frame size already reads 320 x 240 before any format
// is known.
TEST_F(VideoStreamTest, BeforeSetupOnlyStartComplains) {
    VideoStream video;
    video.Stop();
    video.Hide();
    video.Shutdown();
    EXPECT_TRUE(RecordedCapture().events.empty());
    EXPECT_TRUE(Boxes().empty());
    video.Start();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to begin video streaming."});
    EXPECT_EQ(video.FrameWidth(), 320);
    EXPECT_EQ(video.FrameHeight(), 240);
}

TEST_F(VideoStreamTest, NoWindowMeansTheNextSetupTriesAgain) {
    ClientWindow gone;
    // The handle belonged to a real window that is now destroyed, so creating a capture window as
    // its child fails.
    const HWND dead = gone.Handle();
    DestroyWindow(dead);
    VideoStream video;
    video.Setup(dead, kVideoMessage, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Couldn't create transparent VideoStream window!"});
    // The client and its message are stored even though Setup got no further.
    EXPECT_EQ(video.ClientWindow(), dead);
    EXPECT_EQ(video.ClientMessage(), static_cast<int>(kVideoMessage));
    EXPECT_EQ(video.CaptureWindow(), nullptr);
    EXPECT_EQ(video.FrameBuffer(), nullptr);
    // A failed creation must not use up the process's one first capture, or this Setup would make
    // no window. The count of 1 covers the successful creation alone.
    video.Setup(client.Handle(), kVideoMessage, 0);
    EXPECT_TRUE(IsWindow(video.CaptureWindow()));
    EXPECT_EQ(RecordedCapture().windowsCreated, 1);
}

TEST_F(VideoStreamTest, RefusalsShowTheirTexts) {
    TestPatternSetup setup = Pattern();
    setup.refuseParameters = true;
    UseTestPattern(setup);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    // Exactly one box: Setup gives up at the refused parameters, so no later step adds a complaint
    // and no frame buffer is allocated.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to alter video setup."});
    EXPECT_EQ(video.FrameBuffer(), nullptr);
    EXPECT_TRUE(IsWindow(video.CaptureWindow())) << "the window stays";
}

TEST_F(VideoStreamTest, RefusedStreamingShowsItsText) {
    TestPatternSetup setup = Pattern();
    setup.refuseStreaming = true;
    UseTestPattern(setup);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Start();
    // Setup itself passes without a box; the refusal appears at Start, and the same text is kept
    // as the status's failure.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to begin video streaming."});
    EXPECT_FALSE(tessak::StatusOf(video).running);
    EXPECT_EQ(tessak::StatusOf(video).failure, "Unable to begin video streaming.");
}

TEST_F(VideoStreamTest, ErrorNumberZeroChangesNothingAndFivePostsOnce) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    // The callback is called directly, as a driver would, and gets nothing but the capture window
    // to find the stream by. Number 0 must neither store its text nor notify the client.
    VideoStreamErrorCallback(video.CaptureWindow(), 0, "ignored");
    Settle();
    EXPECT_EQ(errors, 0);
    EXPECT_STREQ(video.StatusText(), "");
    VideoStreamErrorCallback(video.CaptureWindow(), 5, "Camera said no.");
    // The text is in place as soon as the callback returns, before the client handles the posted
    // message, so a client reacting to the message can already read it.
    EXPECT_STREQ(video.StatusText(), "Camera said no.");
    EXPECT_EQ(errors, 0) << "posted, not sent";
    ASSERT_TRUE(PumpUntil([&] { return errors == 1; }));
    // Pumps once more to catch a second post for the same error.
    Settle();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(frames, 0);
}

TEST_F(VideoStreamTest, DriverErrorsWhileStreamingArePostedWithTheirText) {
    TestPatternSetup setup = Pattern({64, 48}, 0);
    setup.errors = {{2, 7, "The test pattern hiccuped."}};
    UseTestPattern(setup);
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Start();
    ASSERT_TRUE(PumpUntil([&] { return errors == 1; }));
    EXPECT_STREQ(video.StatusText(), "The test pattern hiccuped.");
    EXPECT_EQ(tessak::StatusOf(video).failure, "The test pattern hiccuped.");
    // An error notification does not end the stream: frames keep coming and the status stays
    // running until Stop.
    ASSERT_TRUE(FramesArrive(2)) << "streaming goes on";
    EXPECT_TRUE(tessak::StatusOf(video).running);
    video.Stop();
    EXPECT_FALSE(tessak::StatusOf(video).running);
}

// Frame n of the pattern is frame n - 1 moved one pixel to the left, so each notification
// showing exactly that proves it carries one new, whole frame.
TEST_F(VideoStreamTest, EachFrameIsOneSentMessageOnceTheBufferHoldsIt) {
    UseTestPattern(Pattern({64, 48}, 20));
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    IntelImg previous(64, 48), image(64, 48);
    int shifted = 0;
    onFrame = [&] {
        // 64 * 48 pixels of three bytes make 9216, which is also what the conversion returns for a
        // whole frame.
        EXPECT_EQ(video.FrameBytes(), 64u * 48 * 3);
        ASSERT_EQ(video.ConvertToIntelImg(&image), 9216);
        // The first frame has no predecessor, so 20 frames give 19 comparisons.
        if (frames > 1) {
            bool moved = true;
            for (int y = 0; y < 48; ++y) {
                // Column 63 is left out because its right-hand neighbour, column 64, lies outside
                // the previous image.
                for (int x = 0; x + 1 < 64; ++x) {
                    const IntelRGBPixel a = image(x, y), b = previous(x + 1, y);
                    moved = moved && a.r == b.r && a.g == b.g && a.b == b.b;
                }
            }
            shifted += moved;
        }
        // The frame just checked becomes the reference, and the older image is overwritten by the
        // next conversion.
        std::swap(previous, image);
    };
    int posted = 0;
    video.Start();
    // The last argument sees the messages taken from the queue. A sent message goes straight to
    // the window procedure, so `posted` stays 0 while `frames` reaches 20.
    ASSERT_TRUE(PumpUntil([&] { return frames == 20; }, std::chrono::seconds(20),
                          [&](const MSG& msg) { posted += msg.message == kVideoMessage; }));
    video.Stop();
    Settle();
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(shifted, 19);
    EXPECT_EQ(posted, 0) << "frame notifications are sent";
    EXPECT_EQ(RecordedCapture().framesDelivered, 20u);
}

TEST_F(VideoStreamTest, ShowSizesTheWindowToTheFormatAndKeepsItsPlace) {
    UseTestPattern(Pattern({640, 480}));
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    // SWP_NOSIZE makes the zero width and height count for nothing; the window only moves, keeping
    // its first 320 x 240. Show then has to enlarge it without moving it back.
    SetWindowPos(video.CaptureWindow(), nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    video.Show();
    RECT rect{};
    GetWindowRect(video.CaptureWindow(), &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    EXPECT_TRUE(IsWindowVisible(video.CaptureWindow()));
    EXPECT_EQ(RecordedCapture().events.back(), "preview on");
    video.Hide();
    EXPECT_EQ(RecordedCapture().events.back(), "preview off (visible)");
    EXPECT_FALSE(IsWindowVisible(video.CaptureWindow()));
}

// Shutdown and the destructor end streaming first, then remove both callbacks, and only then
// free the buffer the callbacks write.
class EndingWhileStreaming : public VideoStreamTest, public testing::WithParamInterface<bool> {};

TEST_P(EndingWhileStreaming, StopsThenRemovesTheCallbacksThenFrees) {
    // Held by pointer so that the destructor can run in the middle of the test, with the record
    // still there to be read.
    auto video = std::make_unique<VideoStream>();
    video->Setup(client.Handle(), kVideoMessage, 0);
    video->Start();
    ASSERT_TRUE(FramesArrive(3));
    const std::size_t mark = RecordedCapture().events.size();
    if (GetParam()) {
        video->Shutdown();
        // Checked on this path alone, since after reset() there is no object left to ask.
        EXPECT_EQ(video->FrameBuffer(), nullptr);
    } else {
        video.reset();
    }
    EXPECT_EQ(EventsSince(mark),
              (std::vector<std::string>{"abort", "error callback removed", "frame callback removed",
                                        "disconnect"}));
    // Streaming has ended by now, so pumping further must bring no late frame notification.
    const int handled = frames;
    Settle();
    EXPECT_EQ(frames, handled);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingWhileStreaming, testing::Bool(),
                         [](const auto& info) { return info.param ? "Shutdown" : "Destructor"; });

TEST_F(VideoStreamTest, ASecondObjectGetsNoWindowAndTheFirstKeepsItsFrames) {
    VideoStream first;
    first.Setup(client.Handle(), kVideoMessage, 0);
    first.Start();
    ASSERT_TRUE(FramesArrive(2));
    {
        VideoStream second;
        // The process's first capture is already used, so this Setup gets no window and fails at
        // the parameters. Neither that nor the second object's destruction may redirect the frame
        // callback away from `first`.
        second.Setup(client.Handle(), kVideoMessage + 1, 0);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to alter video setup."});
        EXPECT_EQ(second.FrameBuffer(), nullptr);
        ASSERT_TRUE(FramesArrive(2)) << "while the second lives";
    }
    ASSERT_TRUE(FramesArrive(2)) << "after the second is gone";
    EXPECT_EQ(RecordedCapture().windowsCreated, 1);
}

TEST_F(VideoStreamTest, SetupAfterShutdownDoesNotReconnect) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    video.Shutdown();
    // Shutdown disconnects but leaves the window standing. The first-capture flag is spent, so
    // this Setup does not connect again and the parameters step fails, which leaves the buffer
    // null.
    video.Setup(client.Handle(), kVideoMessage, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to alter video setup."});
    EXPECT_TRUE(IsWindow(video.CaptureWindow()));
    EXPECT_EQ(RecordedCapture().connects, 1);
    EXPECT_EQ(video.FrameBuffer(), nullptr);
}

TEST_F(VideoStreamTest, FramesLargerThanTheBufferAreCutToItAndTheStatusSaysSo) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    std::vector<BYTE> large(2000000, 0x5A);
    VIDEOHDR header{};
    header.lpData = large.data();
    header.dwBufferLength = static_cast<DWORD>(large.size());
    header.dwBytesUsed = static_cast<DWORD>(large.size());
    VideoStreamFrameCallback(video.CaptureWindow(), &header);
    EXPECT_EQ(video.FrameBytes(), VideoStream::kFrameBufferBytes);
    EXPECT_EQ(video.FrameBuffer()[VideoStream::kFrameBufferBytes - 1], 0x5A);
    // No pumping is needed: the frame message is sent, so the client has handled it by the time
    // the callback returns. The error message is posted and waits for Settle below.
    EXPECT_EQ(frames, 1);
    VideoStreamFrameCallback(video.CaptureWindow(), &header);
    EXPECT_STREQ(video.StatusText(),
                 "A frame of 2000000 bytes does not fit the frame buffer of 1228800 bytes: only "
                 "its first 1228800 bytes are kept. Choose a smaller size or format.");
    Settle();
    EXPECT_EQ(errors, 1) << "told once, not at every frame";
    // The size kept is the smallest of the bytes used, the header's buffer length and the frame
    // buffer's size: here min(5000, 100, 1228800) = 100. Trusting dwBytesUsed would read past the
    // source.
    header.dwBytesUsed = 5000; // more than its own buffer holds
    header.dwBufferLength = 100;
    VideoStreamFrameCallback(video.CaptureWindow(), &header);
    EXPECT_EQ(video.FrameBytes(), 100u);
}

// A capture window that takes the parameters and reports a format block of the size kept in
// its user data, standing in for a driver whose format is smaller than a header.
LRESULT CALLBACK ShortFormatWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CAP_SET_SEQUENCE_SETUP) return TRUE;
    // Only a size is returned; nothing is written through lParam, so a caller that ignored the
    // size would read its own untouched header.
    if (message == WM_CAP_GET_VIDEOFORMAT) return GetWindowLongPtrA(window, GWLP_USERDATA);
    return DefWindowProcA(window, message, wParam, lParam);
}

class FormatProbe : public VideoStream {
public:
    // Puts another window in place behind Setup's back; whoever calls it must put the real one
    // back.
    void UseCaptureWindow(HWND window) { m_captureWindow = window; }
};

TEST_F(VideoStreamTest, AFormatSmallerThanItsHeaderKeepsTheEarlierFormat) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &ShortFormatWindow;
    windowClass.lpszClassName = "short format capture window";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    FormatProbe video;
    // This first Setup stores the 320 x 240 format that has to survive. It also uses up the first
    // capture, so the later Setups talk to the window put in place instead of creating one.
    video.Setup(client.Handle(), kVideoMessage, 0);
    const HWND real = video.CaptureWindow();
    // 0 stands for no format at all, and 12 for a block shorter than the 40 bytes of a
    // BITMAPINFOHEADER.
    for (LONG_PTR reported : {0, 12}) {
        const HWND fake = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 1, 1, nullptr,
                                          nullptr, nullptr, nullptr);
        SetWindowLongPtrA(fake, GWLP_USERDATA, reported);
        video.UseCaptureWindow(fake);
        video.Setup(client.Handle(), kVideoMessage, 0);
        // The real window goes back before the fake is destroyed, so that the stream never holds a
        // dead handle and its destructor shuts down the real connection.
        video.UseCaptureWindow(real);
        DestroyWindow(fake);
        EXPECT_EQ(video.FrameWidth(), 320) << reported;
        EXPECT_EQ(video.FrameHeight(), 240) << reported;
        EXPECT_EQ(video.FormatCode(), BI_RGB) << reported;
        EXPECT_NE(video.FrameBuffer(), nullptr) << reported;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VideoStreamTest, StopFromTheFrameHandlerEndsStreaming) {
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    onFrame = [&] {
        // The frame message is sent, so Stop runs while the frame callback is still waiting for
        // this handler to return. It must neither hang nor let a fourth frame through.
        if (frames == 3) video.Stop();
    };
    video.Start();
    ASSERT_TRUE(PumpUntil([&] { return frames >= 3; }));
    Settle();
    EXPECT_EQ(frames, 3);
    onFrame = nullptr;
    // Stop keeps the connection and the buffer, so Start works again without another Setup.
    video.Start();
    ASSERT_TRUE(FramesArrive(2)) << "streaming starts again";
    EXPECT_TRUE(Boxes().empty());
}

// Thousands of frames, each converted while its notification is handled; run under
// ThreadSanitizer by scripts/test.sh --thread.
class Streaming : public VideoStreamTest, public testing::WithParamInterface<PatternFormat> {};

TEST_P(Streaming, ThousandsOfFramesAreEachConverted) {
    constexpr int kFrames = 3000;
    // The pattern ends by itself after 3000 frames, so the equality in the wait below cannot be
    // overshot.
    UseTestPattern(Pattern({160, 120, GetParam()}, kFrames));
    VideoStream video;
    video.Setup(client.Handle(), kVideoMessage, 0);
    IntelImg image(160, 120);
    int converted = 0;
    // Counts a frame when the conversion returns a positive size, so a single failed conversion
    // leaves the total short of kFrames.
    onFrame = [&] { converted += video.ConvertToIntelImg(&image) > 0; };
    video.Start();
    ASSERT_TRUE(PumpUntil([&] { return frames == kFrames; }, std::chrono::seconds(120)));
    // Ends the callbacks before `image` and `converted`, which the handler refers to, go out of
    // scope.
    video.Shutdown();
    EXPECT_EQ(converted, kFrames);
}

INSTANTIATE_TEST_SUITE_P(Formats, Streaming,
                         testing::Values(PatternFormat::Rgb24, PatternFormat::I420),
                         [](const auto& info) {
                             return info.param == PatternFormat::Rgb24 ? "Rgb24" : "I420";
                         });

} // namespace

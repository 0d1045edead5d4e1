/*
 * Turns WM_CAP_ messages into work on the window's driver, stream, preview and callbacks, and
 * gives back the result the sender sees. Handle picks the method. A driver has to be connected
 * before format, parameters or streaming can be set up, and while a stream runs the format and
 * parameters are locked. The stream shares ownership of the driver, callbacks and preview, so it
 * is ended before the driver is released or replaced. Refusals come back as FALSE or 0, and
 * failure_ keeps the text of the last connect or start attempt for GetFailure.
 */
#include "capture/CaptureWindow.h"

#include <algorithm>
#include <cstring>

#include "capture/CaptureRecord.h"
#include "tessak/platform/wingdi.h"

namespace tessak::platform {
namespace {

// The capture system's own defaults for what a program has not set: 15 frames per second,
// audio asked for, capture running modally with the usual abort keys.
CAPTUREPARMS DefaultParameters() {
    CAPTUREPARMS p{};
    // One second is 1,000,000 microseconds; over 15 frames that is 66666.7, rounded up.
    p.dwRequestMicroSecPerFrame = 66667;
    p.fMakeUserHitOKToCapture = FALSE;
    p.wPercentDropForError = 10;
    p.fYield = FALSE;
    p.dwIndexSize = 34952;
    p.wChunkGranularity = 0;
    p.wNumVideoRequested = 32;
    p.fCaptureAudio = TRUE;
    p.wNumAudioRequested = 10;
    p.vKeyAbort = 0x1B; // Escape
    p.fAbortLeftMouse = TRUE;
    p.fAbortRightMouse = TRUE;
    p.wStepCaptureAverageFrames = 3;
    p.AVStreamMaster = AVSTREAMMASTER_AUDIO;
    return p;
}

template <class T>
T* BlockOf(LPARAM block) {
    return reinterpret_cast<T*>(block);
}

// Copies `text` into a caller's block of `size` bytes, cut and NUL-terminated.
BOOL CopyText(const std::string& text, WPARAM size, LPARAM block) {
    if (!block || size == 0) return FALSE;
    // One byte is held back for the NUL: a text of 10 characters with size 4 copies 3 and puts the
    // NUL at index 3, and size 1 yields an empty string.
    const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(BlockOf<char>(block), text.data(), copied);
    BlockOf<char>(block)[copied] = '\0';
    return TRUE;
}

} // namespace

CaptureWindow::CaptureWindow(HWND window) : window_(window), parameters_(DefaultParameters()) {}

CaptureWindow::~CaptureWindow() {
    // WM_DESTROY has usually done this already; resetting empty pointers again does nothing.
    Destroy();
}

// A refused request still returns true with FALSE in `result`, so it counts as handled and does
// not go on to the default window procedure.
bool CaptureWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_CAP_DRIVER_CONNECT:
        result = Connect(wParam);
        return true;
    case WM_CAP_DRIVER_DISCONNECT:
        result = Disconnect();
        return true;
    case WM_CAP_DRIVER_GET_NAMEA:
        result = GetDriverName(wParam, lParam);
        return true;
    case WM_CAP_DRIVER_GET_FAILUREA:
        result = GetFailure(wParam, lParam);
        return true;
    case WM_CAP_DRIVER_GET_CAPS:
        result = GetDriverCaps(wParam, lParam);
        return true;
    case WM_CAP_GET_SEQUENCE_SETUP:
        result = GetParameters(wParam, lParam);
        return true;
    case WM_CAP_SET_SEQUENCE_SETUP:
        result = SetParameters(wParam, lParam);
        return true;
    case WM_CAP_GET_VIDEOFORMAT:
        result = GetVideoFormat(wParam, lParam);
        return true;
    case WM_CAP_SET_VIDEOFORMAT:
        result = SetVideoFormat(wParam, lParam);
        return true;
    case WM_CAP_DLG_VIDEOFORMAT:
        result = FormatDialog();
        return true;
    case WM_CAP_SET_PREVIEW:
        result = SetPreview(wParam);
        return true;
    case WM_CAP_SET_CALLBACK_ERRORA:
    case WM_CAP_SET_CALLBACK_VIDEOSTREAM:
        result = SetCallback(message, lParam);
        return true;
    case WM_CAP_GET_USER_DATA:
        result = userData_;
        return true;
    case WM_CAP_SET_USER_DATA:
        userData_ = lParam;
        result = TRUE;
        return true;
    case WM_CAP_SEQUENCE_NOFILE:
        result = StartStreaming();
        return true;
    case WM_CAP_STOP:
        result = StopStreaming("stop");
        return true;
    case WM_CAP_ABORT:
        result = StopStreaming("abort");
        return true;
    case WM_PAINT:
        result = Paint();
        return true;
    default:
        return false;
    }
}

void CaptureWindow::Destroy() {
    // The stream goes first, so that streaming has ended before this window gives up its reference
    // to the driver.
    stream_.reset();
    driver_.reset();
}

// Replaces whatever was connected: streaming ends and the old driver is dropped even when the new
// connection fails, which leaves driver_ null.
LRESULT CaptureWindow::Connect(WPARAM index) {
    RecordCaptureEvent("connect " + std::to_string(index));
    UpdateCaptureRecord([](CaptureRecord& record) { ++record.connects; });
    stream_.reset();
    DriverConnection connection = ConnectCaptureDriver(static_cast<UINT>(index));
    driver_ = std::move(connection.driver);
    failure_ = std::move(connection.failure);
    // Stored after a failed connection too; GetDriverCaps reads it only once it has found a
    // driver.
    driverIndex_ = static_cast<UINT>(index);
    return driver_ ? TRUE : FALSE;
}

LRESULT CaptureWindow::Disconnect() {
    RecordCaptureEvent("disconnect");
    // Read before Destroy clears driver_, so that the result tells whether there was a connection
    // to end.
    const bool connected = driver_ != nullptr;
    Destroy();
    return connected ? TRUE : FALSE;
}

LRESULT CaptureWindow::GetDriverName(WPARAM size, LPARAM name) const {
    if (!driver_) return FALSE;
    return CopyText(driver_->Name(), size, name);
}

// Asks for no driver, because a failed Connect leaves none and its reason must still be readable.
LRESULT CaptureWindow::GetFailure(WPARAM size, LPARAM text) const {
    if (failure_.empty()) return FALSE;
    return CopyText(failure_, size, text);
}

LRESULT CaptureWindow::GetDriverCaps(WPARAM size, LPARAM caps) const {
    // A block that is too small is refused outright, not filled in part as GetVideoFormat does.
    if (!driver_ || !caps || size < sizeof(CAPDRIVERCAPS)) return FALSE;
    CAPDRIVERCAPS out{};
    out.wDeviceIndex = driverIndex_;
    out.fHasDlgVideoFormat = TRUE;
    out.fCaptureInitialized = TRUE;
    *BlockOf<CAPDRIVERCAPS>(caps) = out;
    return TRUE;
}

// Answers without a driver as well. Connecting and disconnecting leave parameters_ alone, so
// values set earlier carry over to the next driver.
LRESULT CaptureWindow::GetParameters(WPARAM size, LPARAM block) {
    RecordCaptureEvent("get parameters");
    if (!block || size < sizeof(CAPTUREPARMS)) return FALSE;
    *BlockOf<CAPTUREPARMS>(block) = parameters_;
    return TRUE;
}

// Without a driver there is nothing to set the parameters for. Streaming always runs on a
// thread of the capture layer and never captures audio, whatever fYield and fCaptureAudio say.
LRESULT CaptureWindow::SetParameters(WPARAM size, LPARAM block) {
    RecordCaptureEvent("set parameters");
    if (!driver_ || !block || size < sizeof(CAPTUREPARMS) || Streaming()) return FALSE;
    // The copy makes sure that the values checked below are the values stored.
    const CAPTUREPARMS wanted = *BlockOf<const CAPTUREPARMS>(block);
    // Either refusal leaves parameters_ as it was.
    if (wanted.dwRequestMicroSecPerFrame == 0 || !driver_->AcceptParameters(wanted)) return FALSE;
    parameters_ = wanted;
    UpdateCaptureRecord([&](CaptureRecord& record) { record.lastParameters = wanted; });
    return TRUE;
}

// With no block (or size 0) the result is the size of the format block; otherwise as much of
// the block as fits is copied and the result is the number of bytes copied.
LRESULT CaptureWindow::GetVideoFormat(WPARAM size, LPARAM block) {
    RecordCaptureEvent(block ? "get format" : "get format size");
    if (!driver_) return 0;
    const BITMAPINFOHEADER format = driver_->Format();
    if (!block || size == 0) return sizeof format;
    // The header has 40 bytes: a caller with room for 16 gets the first 16 and the result 16, one
    // with room for 100 gets 40.
    const std::size_t copied = std::min<std::size_t>(size, sizeof format);
    std::memcpy(BlockOf<BYTE>(block), &format, copied);
    return static_cast<LRESULT>(copied);
}

LRESULT CaptureWindow::SetVideoFormat(WPARAM size, LPARAM block) {
    RecordCaptureEvent("set format");
    // The format has to stay fixed during streaming: TestPatternDriver, for one, sizes its frame
    // buffer from it once, at the start.
    if (!driver_ || !block || size < sizeof(BITMAPINFOHEADER) || Streaming()) return FALSE;
    return driver_->SetFormat(*BlockOf<const BITMAPINFOHEADER>(block)) ? TRUE : FALSE;
}

LRESULT CaptureWindow::FormatDialog() {
    RecordCaptureEvent("format dialog");
    // The dialog may change the format, so it is refused while streaming just as SetVideoFormat
    // is.
    if (!driver_ || Streaming()) return FALSE;
    driver_->FormatDialog(window_);
    return TRUE;
}

// While streaming, preview shows each frame in the window when it is visible; without
// streaming it shows the last frame it had.
LRESULT CaptureWindow::SetPreview(WPARAM on) {
    if (on) {
        RecordCaptureEvent("preview on");
    } else {
        RecordCaptureEvent(IsWindowVisible(window_) ? "preview off (visible)"
                                                    : "preview off (hidden)");
    }
    // The switch is kept even without a driver and then applies to a stream started later; the
    // result only tells whether a driver is connected.
    preview_->SetOn(on != 0);
    return driver_ ? TRUE : FALSE;
}

LRESULT CaptureWindow::SetCallback(UINT message, LPARAM callback) {
    const bool error = message == WM_CAP_SET_CALLBACK_ERRORA;
    RecordCaptureEvent(std::string(error ? "error" : "frame") + " callback " +
                       (callback ? "set" : "removed"));
    // Each callback is a single atomic pointer, so a running stream reads either the old or the
    // new one. Null removes it.
    if (error) {
        callbacks_->error = reinterpret_cast<CAPERRORCALLBACKA>(callback);
    } else {
        callbacks_->frame = reinterpret_cast<CAPVIDEOCALLBACK>(callback);
    }
    return TRUE;
}

LRESULT CaptureWindow::StartStreaming() {
    RecordCaptureEvent("stream start");
    // Streaming() is false once the thread has ended by itself, so a dead stream passes this
    // check.
    if (!driver_ || Streaming()) return FALSE;
    // Left to the assignment below, the old stream's destructor would run after the new one had
    // started, and could stop the driver they share.
    stream_.reset(); // a stream that ended by itself
    stream_ = CaptureStream::Start(window_, driver_, callbacks_, preview_, parameters_);
    // A successful start clears the text of an earlier failure.
    failure_ = stream_ ? std::string() : driver_->StartFailure();
    return stream_ ? TRUE : FALSE;
}

LRESULT CaptureWindow::StopStreaming(const char* event) {
    RecordCaptureEvent(event);
    // Read before the reset. A stream that had ended by itself gives FALSE but is cleared all the
    // same; stop and abort differ only in the event recorded.
    const bool streaming = Streaming();
    stream_.reset();
    return streaming ? TRUE : FALSE;
}

LRESULT CaptureWindow::Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    // The client rectangle starts at 0, 0, so right and bottom are its width and height.
    // BeginPaint and EndPaint run even with nothing to draw, since otherwise the window would stay
    // invalid and WM_PAINT would keep coming.
    if (dc) preview_->Paint(dc, client.right, client.bottom);
    EndPaint(window_, &paint);
    return 0;
}

} // namespace tessak::platform

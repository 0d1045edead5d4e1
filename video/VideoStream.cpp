#include "tessak/VideoStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "frame/DeviceStatusBoard.h"
#include "frame/FrameworkNew.h"

namespace {

// The object that both callbacks address. The Setup that installs the callbacks sets it and the
// Shutdown that removes them clears it, both while no streaming runs, so a callback never
// reaches another object, nor one that is gone or has no frame buffer.
std::atomic<VideoStream*> currentCaptureObject{nullptr};
// 1 until the process has created its capture window.
int firstCapture = 1;

// A format block is a header and at most a palette; anything larger is not a format.
constexpr DWORD kLargestFormatBlock = 64 * 1024;

// The box's text, followed on a line of its own by the capture layer's words for why the driver
// could not be used (no camera, permission denied, in use, nothing to convert) where it has any.
// The text is kept for StatusOf before the box is shown.
void ShowCaptureFailure(const VideoStream* stream, HWND captureWindow, LPCSTR text) {
    CString message = text;
    char cause[512] = {};
    if (IsWindow(captureWindow) && capDriverGetFailure(captureWindow, cause, sizeof cause)) {
        message += "\n";
        message += cause;
    }
    tessak::RecordFailure(stream, static_cast<const char*>(message));
    AfxMessageBox(message, MB_OK, 0);
}

// What the status text says while frames are cut to the frame buffer.
CString CutFrameText(DWORD frameBytes) {
    CString text;
    text.Format("A frame of %lu bytes does not fit the frame buffer of %lu bytes: only its first "
                "%lu bytes are kept. Choose a smaller size or format.",
                static_cast<unsigned long>(frameBytes),
                static_cast<unsigned long>(VideoStream::kFrameBufferBytes),
                static_cast<unsigned long>(VideoStream::kFrameBufferBytes));
    return text;
}

// False when the status already says it.
bool ReplaceStatus(CString& status, const CString& text) {
    if (status == text) return false;
    status = text;
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(VideoStream, CWnd)
END_MESSAGE_MAP()

VideoStream::VideoStream() : m_frameHeight(240), m_frameWidth(320) {}

VideoStream::~VideoStream() {
    Shutdown();
    tessak::ForgetDevice(this);
}

void VideoStream::Setup(HWND window, int message, int showFormatDialog) {
    m_clientWindow = window;
    m_clientMessage = message;
    if (firstCapture == 1) {
        m_captureWindow = capCreateCaptureWindowA("VideoStream Window", 0, 0, 0, m_frameWidth,
                                                  m_frameHeight, m_clientWindow, 0);
        if (IsWindow(m_captureWindow)) capDriverConnect(m_captureWindow, 0);
        if (!m_captureWindow) {
            ShowCaptureFailure(this, nullptr, "Couldn't create transparent VideoStream window!");
            return;
        }
        firstCapture = 0;
    }
    CAPTUREPARMS parameters{};
    if (IsWindow(m_captureWindow)) {
        capCaptureGetSetup(m_captureWindow, &parameters, sizeof parameters);
        m_savedAudioBufferCount = parameters.wNumAudioRequested;
        parameters.dwRequestMicroSecPerFrame = 200000;
        parameters.wPercentDropForError = 99;
        parameters.fYield = 1;
        parameters.fCaptureAudio = 0;
        parameters.fAbortLeftMouse = 0;
        parameters.fAbortRightMouse = 0;
    }
    if (!IsWindow(m_captureWindow) ||
        !capCaptureSetSetup(m_captureWindow, &parameters, sizeof parameters)) {
        ShowCaptureFailure(this, m_captureWindow, "Unable to alter video setup.");
        return;
    }
    capPreview(m_captureWindow, TRUE);
    if (showFormatDialog) capDlgVideoFormat(m_captureWindow);
    ReadVideoFormat();
    currentCaptureObject = this;
    capSetCallbackOnError(m_captureWindow, VideoStreamErrorCallback);
    capSetCallbackOnVideoStream(m_captureWindow, VideoStreamFrameCallback);
    ReplaceFrameBuffer();
}

// The new buffer is had before the old one goes, so that memory running out leaves the object
// with the buffer it had, never with one already released.
void VideoStream::ReplaceFrameBuffer() {
    BYTE* fresh = tessak::NewArray<BYTE>(kFrameBufferBytes);
    delete[] m_frameBuffer;
    m_frameBuffer = fresh;
}

// A format that reports fewer bytes than its header (or an absurd size) leaves the earlier
// format in the frame record: nothing is read past the block.
void VideoStream::ReadVideoFormat() {
    const DWORD size = capGetVideoFormatSize(m_captureWindow);
    if (size < sizeof(BITMAPINFOHEADER) || size > kLargestFormatBlock) return;
    const std::unique_ptr<BYTE[]> block(tessak::NewArray<BYTE>(size));
    if (capGetVideoFormat(m_captureWindow, block.get(), size) < sizeof(BITMAPINFOHEADER)) return;
    BITMAPINFOHEADER header;
    std::memcpy(&header, block.get(), sizeof header);
    m_frameWidth = header.biWidth;
    m_frameHeight = header.biHeight;
    m_bitCount = header.biBitCount;
    m_formatCode = header.biCompression;
    // Computed wide so that no format can overflow it; a product that does not fit is 0.
    const long long plane = static_cast<long long>(m_frameWidth) * m_frameHeight;
    m_planeSize = plane >= 0 && plane <= 0x7FFFFFFF ? static_cast<int>(plane) : 0;
}

void VideoStream::Start() {
    if (!IsWindow(m_captureWindow) || !capCaptureSequenceNoFile(m_captureWindow)) {
        ShowCaptureFailure(this, m_captureWindow, "Unable to begin video streaming.");
        return;
    }
    tessak::RecordRunning(this, true);
}

void VideoStream::Stop() {
    if (IsWindow(m_captureWindow)) capCaptureAbort(m_captureWindow);
    tessak::RecordRunning(this, false);
}

void VideoStream::Shutdown() {
    Stop();
    capSetCallbackOnError(m_captureWindow, nullptr);
    capSetCallbackOnVideoStream(m_captureWindow, nullptr);
    VideoStream* self = this;
    currentCaptureObject.compare_exchange_strong(self, nullptr);
    delete[] m_frameBuffer;
    m_frameBuffer = nullptr;
    capDriverDisconnect(m_captureWindow);
}

void VideoStream::Show() {
    ::SetWindowPos(m_captureWindow, HWND_TOP, 0, 0, m_frameWidth, m_frameHeight, SWP_NOMOVE);
    ::ShowWindow(m_captureWindow, SW_SHOW);
    if (IsWindow(m_captureWindow)) capPreview(m_captureWindow, TRUE);
}

void VideoStream::Hide() {
    if (IsWindow(m_captureWindow)) capPreview(m_captureWindow, FALSE);
    ::ShowWindow(m_captureWindow, SW_HIDE);
}

void VideoStream::DisplayCurrentFrame() {}

CString VideoStream::StatusText() const {
    std::lock_guard lock(m_statusMutex);
    return m_statusText;
}

LRESULT CALLBACK VideoStreamErrorCallback(HWND, int errorId, LPCSTR text) {
    if (errorId == 0) return 1;
    VideoStream* stream = currentCaptureObject;
    if (!stream) return 1;
    {
        std::lock_guard lock(stream->m_statusMutex);
        stream->m_statusText = text;
    }
    tessak::RecordFailure(stream, text ? text : "");
    // The one driver error after which no frame comes: the capture layer has ended streaming.
    if (errorId == CAPERR_DEVICE_LOST) tessak::RecordRunning(stream, false);
    PostMessageA(stream->m_clientWindow, static_cast<UINT>(stream->m_clientMessage), 0, 0);
    return 1;
}

// Frames larger than the buffer are cut to it, and the frame byte count says how much of the
// frame the buffer holds; the status text says so, and the client hears of it once, as of a
// driver error, since a cut frame would otherwise pass for a whole one. A header whose used
// bytes exceed its own buffer is taken at the buffer's length.
LRESULT CALLBACK VideoStreamFrameCallback(HWND, LPVIDEOHDR header) {
    VideoStream* stream = currentCaptureObject;
    if (!stream || !stream->m_frameBuffer || !header || !header->lpData) return 1;
    const DWORD taken = std::min(header->dwBytesUsed, header->dwBufferLength);
    if (taken > VideoStream::kFrameBufferBytes) {
        std::unique_lock lock(stream->m_statusMutex);
        if (ReplaceStatus(stream->m_statusText, CutFrameText(taken))) {
            lock.unlock();
            PostMessageA(stream->m_clientWindow, static_cast<UINT>(stream->m_clientMessage), 0, 0);
        }
    }
    const DWORD bytes = std::min(taken, VideoStream::kFrameBufferBytes);
    std::memcpy(stream->m_frameBuffer, header->lpData, bytes);
    stream->m_frameBytes = bytes;
    stream->DisplayCurrentFrame();
    SendMessageA(stream->m_clientWindow, static_cast<UINT>(stream->m_clientMessage), 1, 0);
    return 1;
}

// VideoStream: streams frames from capture driver 0 without writing a file, copies each frame
// into a buffer of its own, tells a client window about every frame and every driver error,
// and converts the current frame (24-bit RGB or I420) into an IntelImg.
//
//   VideoStream video;
//   video.Setup(myWindow, WM_APP + 1, 0); // 320 x 240 at 5 frames per second
//   video.Start();
//   ... in myWindow's procedure, for WM_APP + 1:
//       wParam 1: a new frame; video.ConvertToIntelImg(&image) while handling it
//       wParam 0: a driver error; video.StatusText() says what
//   video.Shutdown();
//
// Threads. Every member is called on one thread, the client's user-interface thread, which
// runs a message loop. The new-frame message is sent from the capture layer's thread, which
// waits until the client's procedure has returned, so the frame and the frame members stay
// unchanged for the whole of that handling: read them and convert the frame there. At other
// times while streaming runs they may be changing. The status text may be read at any time.
//
// One VideoStream per process receives events: the first Setup in the process creates the one
// capture window, and the callbacks address the object whose Setup installed them.
#pragma once

#include "tessak/platform/export.h"

#include <mutex>

#include "tessak/IntelImg.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/vfw.h"

TESSAK_EXPORT_BEGIN

// The capture system's callbacks, which Setup installs; both address the object whose Setup
// installed them, and both return 1. A client may call them as the capture system would.
LRESULT CALLBACK VideoStreamErrorCallback(HWND window, int errorId, LPCSTR text);
LRESULT CALLBACK VideoStreamFrameCallback(HWND window, LPVIDEOHDR header);

class VideoStream : public CWnd {
public:
    // The frame buffer's size: a 640 x 480 frame of four bytes per pixel.
    static constexpr DWORD kFrameBufferBytes = 640 * 480 * 4;
    // The compression codes ConvertToIntelImg understands.
    static constexpr DWORD kFormatRgb = BI_RGB;
    static constexpr DWORD kFormatI420 = MAKEFOURCC('I', '4', '2', '0');

    VideoStream();
    ~VideoStream() override;

    void Setup(HWND window, int message, int showFormatDialog);
    void Start();
    void Stop();
    void Shutdown();
    void Show();
    void Hide();
    void DisplayCurrentFrame();
    // The number of frame bytes taken, or 0 when nothing was converted (an unknown format, an
    // I420 frame of another size than the image, or a frame the image or buffer cannot hold).
    int ConvertToIntelImg(IntelImg* image);

    DWORD FormatCode() const { return m_formatCode; }
    int BitCount() const { return m_bitCount; }
    // The text of the last driver error, a copy (a CString, tessak/platform/afxstr.h). It turns
    // into a const char* by itself where one is expected; printf needs it by name:
    // std::printf("%s\n", video.StatusText().GetString()). tessak::StatusOf
    // (tessak/VideoStreamStatus.h) gives it too, with the boxes' texts, as a std::string.
    CString StatusText() const;
    int ClientMessage() const { return m_clientMessage; }
    HWND ClientWindow() const { return m_clientWindow; }
    int FrameHeight() const { return m_frameHeight; }
    int FrameWidth() const { return m_frameWidth; }
    HWND CaptureWindow() const { return m_captureWindow; }
    DWORD FrameBytes() const { return m_frameBytes; }
    const BYTE* FrameBuffer() const { return m_frameBuffer; }
    int PlaneSize() const { return m_planeSize; }
    DWORD SavedAudioBufferCount() const { return m_savedAudioBufferCount; }

protected:
    DWORD m_formatCode = 0;
    int m_bitCount = 0;
    CString m_statusText;
    int m_clientMessage = 0;
    HWND m_clientWindow = nullptr;
    int m_frameHeight;
    int m_frameWidth;
    HWND m_captureWindow = nullptr;
    DWORD m_frameBytes = 0;
    BYTE* m_frameBuffer = nullptr;
    int m_planeSize = 0;
    DWORD m_savedAudioBufferCount = 0;

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT CALLBACK VideoStreamErrorCallback(HWND window, int errorId, LPCSTR text);
    friend LRESULT CALLBACK VideoStreamFrameCallback(HWND window, LPVIDEOHDR header);

    void ReadVideoFormat();
    void ReplaceFrameBuffer();
    int ConvertRgb(IntelImg& image) const;
    int ConvertI420(IntelImg& image) const;

    // The error callback writes the status text on the capture thread while the client may be
    // reading it.
    mutable std::mutex m_statusMutex;
};

TESSAK_EXPORT_END

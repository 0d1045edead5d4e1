// Video capture: capture windows, their WM_CAP_ messages, the capture parameter block, frame
// headers and the bitmap format header.
//
// A capture window is made by capCreateCaptureWindowA on the calling thread, which then handles
// its messages. Driver 0 is the first camera (V4L2), or the test-pattern driver where a program
// has asked for it (tessak/platform/test_pattern.h); where no camera can be used the connection
// fails, and WM_CAP_DRIVER_GET_FAILUREA tells why.
//
// Streaming without a file (WM_CAP_SEQUENCE_NOFILE) runs on a thread of the capture layer. The
// frame callback and the error callback run on that thread; the frame header, its data and the
// error text are valid only during the call. After WM_CAP_ABORT, WM_CAP_STOP,
// WM_CAP_DRIVER_DISCONNECT, WM_CAP_DRIVER_CONNECT or the destruction of the window no callback
// starts: they wake and join that thread, serving messages sent to the calling thread meanwhile,
// so a callback that sends to the client's window cannot dead-lock. Sent from within the handling
// of a message that the frame callback sent, they cannot wait for the callback below them: the
// thread then ends by itself once that handling returns.
//
// Of the capture parameters, dwRequestMicroSecPerFrame sets the frame period, and
// wPercentDropForError the share of dropped frames (unreadable ones, not those a camera delivers
// beyond the period) past which the error callback hears of it, once a run, after 20 frames.
// The others are kept as written but change nothing: streaming always runs on its own thread,
// captures no audio and has no abort keys or dialogs.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/types.h"
#include "tessak/platform/winuser.h"

TESSAK_EXPORT_BEGIN

// ---- Bitmap format header -------------------------------------------------------------------

constexpr DWORD MAKEFOURCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) |
           (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
#define mmioFOURCC(a, b, c, d) MAKEFOURCC(a, b, c, d)

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression; // BI_RGB or a four-character code such as I420
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

// ---- Capture parameters and frame headers ---------------------------------------------------

struct CAPTUREPARMS {
    DWORD dwRequestMicroSecPerFrame;
    BOOL fMakeUserHitOKToCapture;
    UINT wPercentDropForError;
    BOOL fYield;
    DWORD dwIndexSize;
    UINT wChunkGranularity;
    BOOL fUsingDOSMemory;
    UINT wNumVideoRequested;
    BOOL fCaptureAudio;
    UINT wNumAudioRequested;
    UINT vKeyAbort;
    BOOL fAbortLeftMouse;
    BOOL fAbortRightMouse;
    BOOL fLimitEnabled;
    UINT wTimeLimit;
    BOOL fMCIControl;
    BOOL fStepMCIDevice;
    DWORD dwMCIStartTime;
    DWORD dwMCIStopTime;
    BOOL fStepCaptureAt2x;
    UINT wStepCaptureAverageFrames;
    DWORD dwAudioBufferSize;
    BOOL fDisableWriteCache;
    UINT AVStreamMaster;
};
static_assert(sizeof(CAPTUREPARMS) == 96);
using LPCAPTUREPARMS = CAPTUREPARMS*;

inline constexpr UINT AVSTREAMMASTER_AUDIO = 0;
inline constexpr UINT AVSTREAMMASTER_NONE = 1;

struct VIDEOHDR {
    LPBYTE lpData;
    DWORD dwBufferLength;
    DWORD dwBytesUsed;
    DWORD dwTimeCaptured; // milliseconds since streaming began
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD_PTR dwReserved[4];
};
using LPVIDEOHDR = VIDEOHDR*;

inline constexpr DWORD VHDR_DONE = 0x00000001;
inline constexpr DWORD VHDR_PREPARED = 0x00000002;
inline constexpr DWORD VHDR_INQUEUE = 0x00000004;
inline constexpr DWORD VHDR_KEYFRAME = 0x00000008;

struct CAPDRIVERCAPS {
    UINT wDeviceIndex;
    BOOL fHasOverlay;
    BOOL fHasDlgVideoSource;
    BOOL fHasDlgVideoFormat;
    BOOL fHasDlgVideoDisplay;
    BOOL fCaptureInitialized;
    BOOL fDriverSuppliesPalettes;
    HANDLE hVideoIn;
    HANDLE hVideoOut;
    HANDLE hVideoExtIn;
    HANDLE hVideoExtOut;
};
using LPCAPDRIVERCAPS = CAPDRIVERCAPS*;

// Callbacks return TRUE. The error callback gets error number 0 to clear an earlier error.
using CAPERRORCALLBACKA = LRESULT(CALLBACK*)(HWND window, int errorId, LPCSTR text);
using CAPVIDEOCALLBACK = LRESULT(CALLBACK*)(HWND window, LPVIDEOHDR header);

// ---- Capture window messages ----------------------------------------------------------------

inline constexpr UINT WM_CAP_START = 0x0400; // WM_USER
inline constexpr UINT WM_CAP_SET_CALLBACK_ERRORA = WM_CAP_START + 2;
inline constexpr UINT WM_CAP_SET_CALLBACK_VIDEOSTREAM = WM_CAP_START + 6;
inline constexpr UINT WM_CAP_GET_USER_DATA = WM_CAP_START + 8;
inline constexpr UINT WM_CAP_SET_USER_DATA = WM_CAP_START + 9;
inline constexpr UINT WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10;
inline constexpr UINT WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11;
inline constexpr UINT WM_CAP_DRIVER_GET_NAMEA = WM_CAP_START + 12;
inline constexpr UINT WM_CAP_DRIVER_GET_CAPS = WM_CAP_START + 14;
inline constexpr UINT WM_CAP_DLG_VIDEOFORMAT = WM_CAP_START + 41;
inline constexpr UINT WM_CAP_GET_VIDEOFORMAT = WM_CAP_START + 44;
inline constexpr UINT WM_CAP_SET_VIDEOFORMAT = WM_CAP_START + 45;
inline constexpr UINT WM_CAP_SET_PREVIEW = WM_CAP_START + 50;
inline constexpr UINT WM_CAP_SEQUENCE_NOFILE = WM_CAP_START + 63;
inline constexpr UINT WM_CAP_SET_SEQUENCE_SETUP = WM_CAP_START + 64;
inline constexpr UINT WM_CAP_GET_SEQUENCE_SETUP = WM_CAP_START + 65;
inline constexpr UINT WM_CAP_STOP = WM_CAP_START + 68;
inline constexpr UINT WM_CAP_ABORT = WM_CAP_START + 69;
// This capture layer's own message, numbered past the system's: the text of why the last
// driver connection or start of streaming failed (no camera, permission denied, in use, ...).
inline constexpr UINT WM_CAP_DRIVER_GET_FAILUREA = WM_CAP_START + 90;
inline constexpr UINT WM_CAP_SET_CALLBACK_ERROR = WM_CAP_SET_CALLBACK_ERRORA;
inline constexpr UINT WM_CAP_DRIVER_GET_NAME = WM_CAP_DRIVER_GET_NAMEA;

// The error numbers the capture layer reports through the error callback. Each comes with a text
// that names the device and what went wrong.
inline constexpr int CAPERR_DRIVER_FAILURE = 1001; // the driver failed to deliver a frame
inline constexpr int CAPERR_NO_FRAME = 1002;       // no frame arrived within the watchdog time
inline constexpr int CAPERR_DEVICE_LOST = 1003;    // the device is gone; streaming has ended
inline constexpr int CAPERR_FRAMES_DROPPED = 1004; // more than wPercentDropForError % dropped

// Makes a capture window; null (with the last error set) when no window could be made.
HWND capCreateCaptureWindowA(LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                             HWND parent, int id);
#define capCreateCaptureWindow capCreateCaptureWindowA

// ---- Convenience forms: each sends its message when the window exists, else yields 0 ----------

inline LRESULT AVICapSM(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return IsWindow(window) ? SendMessageA(window, message, wParam, lParam) : 0;
}

template <class T>
LPARAM AVICapArgument(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

inline BOOL capSetCallbackOnError(HWND window, CAPERRORCALLBACKA callback) {
    return static_cast<BOOL>(
        AVICapSM(window, WM_CAP_SET_CALLBACK_ERRORA, 0, reinterpret_cast<LPARAM>(callback)));
}
inline BOOL capSetCallbackOnVideoStream(HWND window, CAPVIDEOCALLBACK callback) {
    return static_cast<BOOL>(
        AVICapSM(window, WM_CAP_SET_CALLBACK_VIDEOSTREAM, 0, reinterpret_cast<LPARAM>(callback)));
}
inline LRESULT capGetUserData(HWND window) {
    return AVICapSM(window, WM_CAP_GET_USER_DATA, 0, 0);
}
inline BOOL capSetUserData(HWND window, LPARAM data) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_SET_USER_DATA, 0, data));
}
inline BOOL capDriverConnect(HWND window, UINT index) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_DRIVER_CONNECT, index, 0));
}
inline BOOL capDriverDisconnect(HWND window) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_DRIVER_DISCONNECT, 0, 0));
}
inline BOOL capDriverGetName(HWND window, LPSTR name, UINT size) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_DRIVER_GET_NAMEA, size, AVICapArgument(name)));
}
// TRUE, with the text copied (cut to `size` - 1 bytes and NUL-terminated), when the last
// connection or start of streaming failed and the capture layer knows why.
inline BOOL capDriverGetFailure(HWND window, LPSTR text, UINT size) {
    return static_cast<BOOL>(
        AVICapSM(window, WM_CAP_DRIVER_GET_FAILUREA, size, AVICapArgument(text)));
}
inline BOOL capDriverGetCaps(HWND window, LPCAPDRIVERCAPS caps, UINT size) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_DRIVER_GET_CAPS, size, AVICapArgument(caps)));
}
inline BOOL capDlgVideoFormat(HWND window) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_DLG_VIDEOFORMAT, 0, 0));
}
// The size of the format block, in bytes.
inline DWORD capGetVideoFormatSize(HWND window) {
    return static_cast<DWORD>(AVICapSM(window, WM_CAP_GET_VIDEOFORMAT, 0, 0));
}
// Copies the format block, at most `size` bytes; the number of bytes copied.
inline DWORD capGetVideoFormat(HWND window, LPVOID format, UINT size) {
    return static_cast<DWORD>(
        AVICapSM(window, WM_CAP_GET_VIDEOFORMAT, size, AVICapArgument(format)));
}
inline BOOL capSetVideoFormat(HWND window, LPVOID format, UINT size) {
    return static_cast<BOOL>(
        AVICapSM(window, WM_CAP_SET_VIDEOFORMAT, size, AVICapArgument(format)));
}
inline BOOL capPreview(HWND window, BOOL on) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_SET_PREVIEW, static_cast<WPARAM>(on), 0));
}
inline BOOL capCaptureSequenceNoFile(HWND window) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_SEQUENCE_NOFILE, 0, 0));
}
inline BOOL capCaptureSetSetup(HWND window, LPCAPTUREPARMS parameters, UINT size) {
    return static_cast<BOOL>(
        AVICapSM(window, WM_CAP_SET_SEQUENCE_SETUP, size, AVICapArgument(parameters)));
}
inline BOOL capCaptureGetSetup(HWND window, LPCAPTUREPARMS parameters, UINT size) {
    return static_cast<BOOL>(
        AVICapSM(window, WM_CAP_GET_SEQUENCE_SETUP, size, AVICapArgument(parameters)));
}
inline BOOL capCaptureStop(HWND window) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_STOP, 0, 0));
}
inline BOOL capCaptureAbort(HWND window) {
    return static_cast<BOOL>(AVICapSM(window, WM_CAP_ABORT, 0, 0));
}

TESSAK_EXPORT_END

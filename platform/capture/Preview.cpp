/*
 * Hands the newest frame from the streaming thread to the window's thread and draws it pixel by
 * pixel. Offer copies the frame into latest_ under the mutex and invalidates the window; Paint
 * then takes it out and converts each pixel from the frame's format to RGB. A frame offered before
 * the previous one was painted replaces it, so slow painting loses frames and does not queue them.
 */
#include "capture/Preview.h"

#include <algorithm>

#include "tessak/platform/wingdi.h"

namespace tessak::platform {
namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
constexpr DWORD kYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');

BYTE Clamp(int v) {
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// BT.601 studio range, the inverse of what the test pattern and cameras use.
COLORREF FromYuv(int y, int u, int v) {
    // The factors are scaled by 256, and adding 128 rounds. White, with y 235 and u and v 128,
    // gives (298 * 219 + 128) >> 8 = 255.
    const int c = 298 * (y - 16), d = u - 128, e = v - 128;
    return RGB(Clamp((c + 409 * e + 128) >> 8), Clamp((c - 100 * d - 208 * e + 128) >> 8),
               Clamp((c + 516 * d + 128) >> 8));
}

// The colour of picture pixel (x, y), y from the top; the frame holds the format's bytes.
COLORREF PixelOf(const BITMAPINFOHEADER& f, const BYTE* frame, LONG x, LONG y) {
    const LONG w = f.biWidth, h = f.biHeight;
    if (f.biCompression == BI_RGB) {
        // Rows are stored bottom up: with height 4, y 0 is read from row 3.
        const BYTE* p = frame + ((h - 1 - y) * w + x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
    if (f.biCompression == kI420) {
        const LONG k = (y / 2) * (w / 2) + x / 2;
        return FromYuv(frame[y * w + x], frame[w * h + k], frame[w * h + w * h / 4 + k]);
    }
    // Two pixels share the bytes Y U Y V, so x 5 uses the pair at 4 and its luma at byte 2.
    const BYTE* pair = frame + (y * w + (x & ~1)) * 2;
    return FromYuv(pair[(x & 1) * 2], pair[1], pair[3]);
}

bool Paintable(const BITMAPINFOHEADER& f, std::size_t bytes) {
    if (f.biWidth <= 0 || f.biHeight <= 0 || bytes < f.biSizeImage) return false;
    return f.biCompression == BI_RGB || f.biCompression == kI420 || f.biCompression == kYuy2;
}

} // namespace

void Preview::Offer(HWND window, const BITMAPINFOHEADER& format, std::span<const BYTE> frame) {
    if (!on_ || !IsWindowVisible(window) || !Paintable(format, frame.size())) return;
    {
        std::lock_guard lock(mutex_);
        format_ = format;
        latest_.assign(frame.begin(), frame.end());
    }
    InvalidateRect(window, nullptr, FALSE);
}

bool Preview::Paint(HDC dc, LONG width, LONG height) {
    BITMAPINFOHEADER format;
    {
        std::lock_guard lock(mutex_);
        if (latest_.empty()) return false;
        // The swap keeps the lock short; the slow drawing below works on painting_, which only
        // this method touches.
        painting_.swap(latest_);
        latest_.clear();
        format = format_;
    }
    for (LONG y = 0; y < std::min(format.biHeight, height); ++y) {
        for (LONG x = 0; x < std::min(format.biWidth, width); ++x) {
            SetPixelV(dc, x, y, PixelOf(format, painting_.data(), x, y));
        }
    }
    return true;
}

} // namespace tessak::platform

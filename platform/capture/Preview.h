// Preview: the latest frame shown in the capture window while preview is on and the window is
// visible. The streaming thread offers frames; the window's thread paints them on WM_PAINT.
#pragma once

#include <atomic>
#include <mutex>
#include <span>
#include <vector>

#include "tessak/platform/vfw.h"

namespace tessak::platform {

class Preview {
public:
    void SetOn(bool on) { on_ = on; }
    bool On() const { return on_; }

    // Streaming thread: keeps a copy of the frame and asks the window to repaint, when preview
    // is on and the window can be seen.
    void Offer(HWND window, const BITMAPINFOHEADER& format, std::span<const BYTE> frame);
    // Window thread, within BeginPaint and EndPaint: paints the latest frame from the window's
    // top-left corner, unscaled and clipped to width x height; false when there is none.
    bool Paint(HDC dc, LONG width, LONG height);

private:
    std::atomic<bool> on_{false};
    std::mutex mutex_;
    BITMAPINFOHEADER format_{};
    std::vector<BYTE> latest_;
    std::vector<BYTE> painting_;
};

} // namespace tessak::platform

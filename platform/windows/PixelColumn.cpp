// SetPixelColumnV: the pixels of a column that lie on the surface form one run, so the run is
// found once and written without a check per pixel.
#include "tessak/platform/pixelcolumn.h"

#include <algorithm>

#include "windows/DeviceContext.h"

namespace tp = tessak::platform;

namespace {

// The column's entries [first, last) that fall on the surface, in 64 bits so that no bottom
// and count overflow; empty when x lies off the surface.
struct Run {
    long long first;
    long long last;
};

Run OnSurface(const tp::Surface& surface, int x, int bottom, int count) {
    if (x < 0 || x >= surface.Width()) return {0, 0};
    const long long first = std::max(0LL, static_cast<long long>(bottom) - (surface.Height() - 1));
    const long long last = std::min(static_cast<long long>(count), bottom + 1LL);
    return first < last ? Run{first, last} : Run{0, 0};
}

} // namespace

int SetPixelColumnV(HDC dc, int x, int bottom, const COLORREF* colours, int count,
                    PixelColumnFailure failure) {
    auto* context = tp::UsableDeviceContext(dc);
    if (!context || !colours || count <= 0) return 0;
    tp::Surface& surface = context->window->OwnSurface();
    const Run run = OnSurface(surface, x, bottom, count);
    // Failing pixels lie before the run or after it; a stop at the first one before it draws
    // nothing at all.
    if (run.first == run.last || (run.first > 0 && failure == PIXELCOLUMN_STOP_AT_FAILURE))
        return 0;
    for (long long i = run.first; i < run.last; ++i)
        surface.SetPixel(x, static_cast<int>(bottom - i), colours[i]);
    context->MarkDirty(RECT{x, static_cast<LONG>(bottom - run.last + 1), x + 1,
                            static_cast<LONG>(bottom - run.first + 1)});
    return run.first > 0 ? 0 : static_cast<int>(run.last);
}

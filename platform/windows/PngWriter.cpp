// Writing a window's surface as a PNG file through libpng.
#include <cerrno>
#include <cstdio>
#include <vector>

#include "drawing/PictureFile.h"
#include "drawing/PngCodec.h"
#include "drawing/Surface.h"
#include "kernel/CallBoundary.h"
#include "kernel/KernelObject.h"
#include "tessak/platform/wingdi.h"
#include "windows/Composition.h"
#include "windows/WindowTable.h"

namespace tp = tessak::platform;

namespace {

// Row 0 comes first and rows follow each other without padding, so pixel (x, y) starts at byte (y
// * width + x) * 3: with a width of 4, pixel (1, 2) is at 27. A COLORREF's fourth byte is dropped.
std::vector<BYTE> RgbRows(const tp::Surface& surface) {
    std::vector<BYTE> rgb(static_cast<std::size_t>(surface.Width()) *
                          static_cast<std::size_t>(surface.Height()) * 3);
    std::size_t at = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        const COLORREF* row = surface.Row(y);
        for (int x = 0; x < surface.Width(); ++x) {
            rgb[at++] = GetRValue(row[x]);
            rgb[at++] = GetGValue(row[x]);
            rgb[at++] = GetBValue(row[x]);
        }
    }
    return rgb;
}

} // namespace

// The checks on window, thread, path and size all come before the file is created, so a call they
// refuse leaves the path untouched.
BOOL SaveWindowSurfacePng(HWND window, const char* path) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto found = tp::LookupWindow(window);
        if (!found) return FALSE;
        if (found->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return FALSE;
        }
        if (!path) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // What the user sees: the window's surface with its controls over it.
        const tp::Surface surface = tp::ComposedImage(window).value_or(found->OwnSurface());
        // A PNG has at least one pixel; an empty client area cannot be written as one.
        if (surface.Width() == 0 || surface.Height() == 0) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        std::vector<BYTE> rgb = RgbRows(surface);
        // The encoder takes one pointer per row. They point into `rgb`, which must therefore be
        // neither resized nor destroyed until encoding is over.
        std::vector<BYTE*> rows(static_cast<std::size_t>(surface.Height()));
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y] = rgb.data() + y * static_cast<std::size_t>(surface.Width()) * 3;
        tp::PictureFile file = tp::CreatePictureFile(path);
        if (!file) return FALSE;
        if (!tp::EncodeRgbPng(file.get(), surface.Width(), surface.Height(), rows.data())) {
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        // Closing writes out what stdio still buffers, so a full disk may show only here and the
        // result decides success. release() gives up ownership first, which keeps `file` from
        // closing the stream a second time.
        if (std::fclose(file.release()) != 0) {
            tp::SetLastErrorFromErrno(errno);
            return FALSE;
        }
        return TRUE;
    });
}

// Writing a window's surface as a PNG file through libpng.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "drawing/Surface.h"
#include "kernel/KernelObject.h"
#include "tessak/platform/wingdi.h"
#include "windows/Composition.h"
#include "windows/WindowTable.h"

namespace tp = tessak::platform;

namespace {

// Packs the surface as red, green and blue bytes, top row first and without padding, so row y
// starts at y × width × 3. At a width of 200, row 2 starts at byte 1200; the row pointers in
// SaveWindowSurfacePng rely on this.
std::vector<png_byte> RgbRows(const tp::Surface& surface) {
    std::vector<png_byte> rgb(static_cast<std::size_t>(surface.Width()) *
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

// libpng reports errors by long jump; nothing with a destructor lives in this frame.
bool WritePng(std::FILE* file, int width, int height, png_bytepp rows) {
    // With null handlers, libpng's default error handler makes the jump.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The first pass through setjmp gives 0; a later libpng error returns here with another value,
    // and both structures are freed. As info is set before setjmp and unchanged until the final
    // cleanup, it can still be read after a jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    // Eight bits for each of three channels, matching the bytes RgbRows lays out.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

BOOL SaveWindowSurfacePng(HWND window, const char* path) {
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
    const tp::Surface surface = tp::ComposedImage(window).value_or(found->surface);
    // A PNG has at least one pixel; an empty client area cannot be written as one.
    if (surface.Width() == 0 || surface.Height() == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // The row pointers point into this buffer, so it must not be resized before WritePng returns.
    std::vector<png_byte> rgb = RgbRows(surface);
    std::vector<png_bytep> rows(static_cast<std::size_t>(surface.Height()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = rgb.data() + y * static_cast<std::size_t>(surface.Width()) * 3;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) {
        tp::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (!WritePng(file.get(), surface.Width(), surface.Height(), rows.data())) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first.
    // Releasing the pointer keeps FileCloser, which serves the early returns, from closing the
    // file twice.
    if (std::fclose(file.release()) != 0) {
        tp::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

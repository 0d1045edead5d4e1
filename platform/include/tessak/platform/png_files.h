// PNG files of 8-bit RGB pictures, through libpng, for the library's image files and for
// clients. A platform addition of this project's own (Windows has no such call).
//
// Failures return FALSE with the reason in the calling thread's last error: the file's own
// error as the system gives it (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...),
// ERROR_DIRECTORY for a folder to read, ERROR_NOT_SUPPORTED for anything else to read that is no
// regular file (a FIFO, a device: refused without waiting for it), ERROR_BROKEN_PIPE for a FIFO
// to write that nobody reads (written when one does), ERROR_INVALID_PARAMETER for a
// picture whose bytes do not match its size, ERROR_INVALID_DATA for bytes that are not a PNG
// picture that can be decoded, ERROR_NOT_ENOUGH_MEMORY for one larger than kMaxPngPixels,
// ERROR_WRITE_FAULT when encoding fails. Where libpng says what is wrong, its words are left in
// *problem.
//
// Thread safety: no state is shared; any thread may call them at any time.
#pragma once

#include "tessak/platform/export.h"

#include <string>
#include <vector>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

// The most pixels a PNG file is read with (8192 x 8192); a larger one is refused, not allocated.
inline constexpr long long kMaxPngPixels = 1LL << 26;

// Rows of width × 3 bytes, red first, the top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgb;
};

// Writes an 8-bit RGB PNG; a picture without pixels cannot be one (ERROR_INVALID_PARAMETER).
BOOL WriteRgbPng(const char* path, const RgbPicture& picture);

// Reads any PNG picture as 8-bit RGB: palettes and grey become RGB, 16-bit samples are reduced
// to 8, an alpha channel is dropped (the colours stay as they are, whatever their opacity). On
// failure *picture is unchanged.
BOOL ReadRgbPng(const char* path, RgbPicture* picture, std::string* problem = nullptr);

} // namespace tessak::platform

TESSAK_EXPORT_END

// PNG files of RGB pictures (tessak/platform/png_files.h).
#include "tessak/platform/png_files.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "drawing/PictureFile.h"
#include "drawing/PngCodec.h"
#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

// A 2 x 3 picture must bring exactly 18 bytes. The row pointers of WriteRgbPng rely on this to
// stay inside the buffer.
bool Describes(const RgbPicture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgb.size() == static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height) * 3;
}

} // namespace

// The picture is checked before the file is opened, because opening empties a file that is already
// there.
BOOL WriteRgbPng(const char* path, const RgbPicture& picture) {
    if (!Describes(picture)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PictureFile file = CreatePictureFile(path);
    if (!file) return FALSE;
    std::vector<BYTE*> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] =
            const_cast<BYTE*>(picture.rgb.data()) + y * static_cast<std::size_t>(picture.width) * 3;
    if (!EncodeRgbPng(file.get(), picture.width, picture.height, rows.data())) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    // Closing writes out what is still buffered, so a full disk may show only here. The file is
    // released first, or its deleter would close it a second time.
    if (std::fclose(file.release()) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// `picture` is assigned only after the whole file has decoded, so a failed read leaves it as it
// was. When decoding fails, `problem` gets the decoder's words, and a picture over kMaxPngPixels
// has its own error code.
BOOL ReadRgbPng(const char* path, RgbPicture* picture, std::string* problem) {
    PictureFile file = OpenPictureFile(path, problem);
    if (!file) return FALSE;
    if (!picture) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DecodedPng decoded;
    if (!DecodeRgbPng(file.get(), kMaxPngPixels, decoded)) {
        if (problem) *problem = decoded.problem;
        SetLastError(decoded.tooLarge ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA);
        return FALSE;
    }
    picture->width = decoded.width;
    picture->height = decoded.height;
    picture->rgb = std::move(decoded.rgb);
    return TRUE;
}

} // namespace tessak::platform

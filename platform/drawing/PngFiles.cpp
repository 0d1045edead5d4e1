// PNG files of RGB pictures (tessak/platform/png_files.h).
#include "tessak/platform/png_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "drawing/PngCodec.h"
#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const char* path, const char* mode) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    File file(std::fopen(path, mode));
    if (!file) SetLastErrorFromErrno(errno);
    return file;
}

// A picture is read only from a regular file: the open never waits for a FIFO's writer, and a
// folder or a device (/dev/zero, a terminal) is refused before a byte is read.
File OpenPicture(const char* path, std::string* problem) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    struct stat status {};
    const bool known = fstat(fd, &status) == 0;
    const int error = errno;
    if (!known || !S_ISREG(status.st_mode)) {
        close(fd);
        if (!known)
            SetLastErrorFromErrno(error);
        else if (S_ISDIR(status.st_mode))
            SetLastError(ERROR_DIRECTORY);
        else {
            SetLastError(ERROR_NOT_SUPPORTED);
            if (problem) *problem = "not a regular file";
        }
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    File file(fdopen(fd, "rb"));
    if (!file) {
        SetLastErrorFromErrno(errno);
        close(fd);
    }
    return file;
}

bool Describes(const RgbPicture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgb.size() == static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height) * 3;
}

} // namespace

BOOL WriteRgbPng(const char* path, const RgbPicture& picture) {
    if (!Describes(picture)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    File file = OpenFile(path, "wb");
    if (!file) return FALSE;
    std::vector<BYTE*> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] =
            const_cast<BYTE*>(picture.rgb.data()) + y * static_cast<std::size_t>(picture.width) * 3;
    if (!EncodeRgbPng(file.get(), picture.width, picture.height, rows.data())) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (std::fclose(file.release()) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL ReadRgbPng(const char* path, RgbPicture* picture, std::string* problem) {
    File file = OpenPicture(path, problem);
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

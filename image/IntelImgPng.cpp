/*
 * Saves images as PNG files and loads them back, copying row by row between an image's buffer and
 * a platform picture with unpadded RGB rows. Both functions return false with a complete message
 * on failure, and Failure words it when the platform call fails. Reading fills a separate image
 * first, so the caller's changes only on success.
 */
#include "tessak/IntelImgPng.h"

#include <cstring>
#include <utility>

#include "frame/SystemErrorText.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/png_files.h"

namespace tessak {
namespace {

// "cannot write x.png: <the system's text for the last error>", with the decoder's own words
// after it where it had any.
std::string Failure(const char* doing, const std::string& path, const std::string& problem) {
    // Read first, since later calls could replace the thread's last error.
    const DWORD number = GetLastError();
    LPSTR text = FormatSystemErrorText(number);
    std::string reason = text ? text : noSystemErrorText;
    // By now reason holds its own copy of the text, and LocalFree accepts null.
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    if (!problem.empty()) reason += " (" + problem + ")";
    return std::string(doing) + " " + path + ": " + reason;
}

} // namespace

bool WritePng(const std::string& path, const IntelImg& image, std::string& error) {
    if (image.Width() < 1 || image.Height() < 1) {
        error = "cannot write " + path + ": an image of " + std::to_string(image.Width()) + " x " +
                std::to_string(image.Height()) + " pixels has no picture";
        return false;
    }
    platform::RgbPicture picture{image.Width(), image.Height(), {}};
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
    picture.rgb.resize(rowBytes * static_cast<std::size_t>(image.Height()));
    // Pixel access subtracts the origin, so it is added here: with origin (5, 7), buffer row 2 is
    // asked for as (5, 9).
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(picture.rgb.data() + static_cast<std::size_t>(y) * rowBytes,
                    &image(image.OrigX(), image.OrigY() + y), rowBytes);
    if (platform::WriteRgbPng(path.c_str(), picture)) return true;
    error = Failure("cannot write", path, {});
    return false;
}

bool ReadPng(const std::string& path, IntelImg& image, std::string& error) {
    platform::RgbPicture picture;
    std::string problem;
    if (!platform::ReadRgbPng(path.c_str(), &picture, &problem)) {
        error = Failure("cannot read", path, problem);
        return false;
    }
    IntelImg read(picture.width, picture.height);
    // The constructor returns no result, so a refused size shows only as a 0 x 0 image.
    if (read.Width() != picture.width || read.Height() != picture.height) {
        error = "cannot read " + path + ": no memory for " + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + " pixels";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    // The new image has its origin at (0, 0), so y is also the buffer row.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&read(0, y), picture.rgb.data() + static_cast<std::size_t>(y) * rowBytes,
                    rowBytes);
    image = std::move(read);
    return true;
}

} // namespace tessak

// IntelImg to and from PNG files: tessak's own addition beside IntelImg, so that a frame or a
// computed image (a gradient, a filter's output) is saved and loaded in the form every viewer
// opens.
//
//   IntelImg image(320, 240);
//   ...
//   std::string error;
//   if (!tessak::WritePng("gradient.png", image, error)) std::fprintf(stderr, "%s\n",
//   error.c_str());
//
// The image's buffer is the picture: buffer row 0 is the top row, and the pixels' red, green
// and blue are the PNG's (for an image filled from an I420 frame, luma and chroma are written
// as they are held, in the red, green and blue places). Origin and region of interest are not
// stored.
//
// Thread safety: an image is used by one thread at a time; the functions keep no other state.
#pragma once

#include "tessak/platform/export.h"

#include <string>

#include "tessak/IntelImg.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// Writes the whole image as an 8-bit RGB PNG. False, with the reason in `error`, for an image
// without pixels or a file that cannot be written.
bool WritePng(const std::string& path, const IntelImg& image, std::string& error);

// Reads any PNG picture (grey, palette, 16-bit and alpha ones are made 8-bit RGB, the alpha
// dropped) into `image`, re-opened at the picture's size with its origin at (0, 0) and the
// whole buffer as region of interest. False, with the reason in `error`, and `image` unchanged,
// for a file that cannot be read, is no PNG, is damaged, or has more than 2^26 pixels
// (tessak::platform::kMaxPngPixels).
bool ReadPng(const std::string& path, IntelImg& image, std::string& error);

} // namespace tessak

TESSAK_EXPORT_END

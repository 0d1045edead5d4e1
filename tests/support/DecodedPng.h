// Reads a PNG file back as 8-bit RGB, for tests that check what a program wrote.
#pragma once

#include <png.h>

#include <optional>
#include <string>
#include <vector>

namespace tessak::testing {

struct DecodedPng {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<png_byte> rgb; // rows top to bottom, 3 bytes a pixel

    // The pixel at (x, y) as 0x00RRGGBB.
    unsigned long Pixel(unsigned x, unsigned y) const {
        const png_byte* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return (static_cast<unsigned long>(p[0]) << 16) | (p[1] << 8) | p[2];
    }

    // How many pixels of the rectangle are ink: light text on a dark ground (blue above 150).
    int Inked(unsigned left, unsigned top, unsigned right, unsigned bottom) const {
        int count = 0;
        for (unsigned y = top; y < bottom; ++y)
            for (unsigned x = left; x < right; ++x)
                count += (Pixel(x, y) & 0xFF) > 150;
        return count;
    }
};

inline std::optional<DecodedPng> DecodePng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    DecodedPng decoded{image.width, image.height, std::vector<png_byte>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

} // namespace tessak::testing

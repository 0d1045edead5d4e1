// Arbitrary bytes as a PNG file: the decoder either refuses them with libpng's words (or as too
// large, before allocating), or gives an RGB picture of the size it states, which encodes and
// decodes back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "drawing/PngCodec.h"

namespace {

using tessak::platform::DecodedPng;

// Small enough to keep each input quick; the refusal of larger pictures is what is exercised.
constexpr long long kMaxPixels = 1 << 20;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Decode(const void* bytes, std::size_t size, DecodedPng& decoded) {
    std::FILE* file = fmemopen(const_cast<void*>(bytes), size, "rb");
    if (!file) return false;
    const bool ok = tessak::platform::DecodeRgbPng(file, kMaxPixels, decoded);
    std::fclose(file);
    return ok;
}

std::vector<unsigned char> Encode(const DecodedPng& picture) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&bytes, &size);
    Check(file != nullptr);
    std::vector<BYTE*> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] =
            const_cast<BYTE*>(picture.rgb.data()) + y * static_cast<std::size_t>(picture.width) * 3;
    Check(tessak::platform::EncodeRgbPng(file, picture.width, picture.height, rows.data()));
    std::fclose(file);
    std::vector<unsigned char> encoded(bytes, bytes + size);
    std::free(bytes);
    return encoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0; // fmemopen takes no empty buffer
    DecodedPng decoded;
    if (!Decode(data, size, decoded)) {
        Check(!decoded.problem.empty());
        return 0;
    }
    Check(decoded.width >= 1 && decoded.height >= 1);
    Check(static_cast<long long>(decoded.width) * decoded.height <= kMaxPixels);
    Check(decoded.rgb.size() ==
          static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 3);
    const std::vector<unsigned char> again = Encode(decoded);
    DecodedPng reread;
    Check(Decode(again.data(), again.size(), reread));
    Check(reread.width == decoded.width && reread.height == decoded.height &&
          reread.rgb == decoded.rgb);
    return 0;
}

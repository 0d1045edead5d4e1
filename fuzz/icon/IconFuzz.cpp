// Arbitrary bytes as an icon: the first two bytes (little-endian) give the length of an icon
// group, which follows; the rest is an image. The group is registered as icon group 1 and the
// image as icon 1, last in the module, so that a read past the image is a read past the bytes.
// An icon that loads has the pixels its size promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzModule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::size_t groupSize =
        size < 2 ? 0 : std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const auto group = input.subspan(std::min<std::size_t>(size, 2), groupSize);
    const auto image = input.subspan(std::min<std::size_t>(size, 2) + groupSize);
    const FuzzModule module(ResBytes().Add(14, 1, group).Add(3, 1, image));
    HICON icon = LoadIconA(module.Handle(), MAKEINTRESOURCEA(1));
    if (icon == nullptr) return 0;
    tessak::platform::IconPixels pixels;
    if (!tessak::platform::GetIconPixels(icon, pixels)) std::abort();
    const auto count = static_cast<std::size_t>(pixels.width) * pixels.height;
    if (pixels.width < 1 || pixels.width > 256 || pixels.height < 1 || pixels.height > 256 ||
        pixels.colours.size() != count || pixels.opaque.size() != count)
        std::abort();
    if (!DestroyIcon(icon)) std::abort();
    return 0;
}

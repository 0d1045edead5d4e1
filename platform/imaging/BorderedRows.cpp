/*
 * Builds bordered copies of image rows as a filter's window moves down the picture. Window loads
 * what is missing through Load, which copies a source row or makes a border row. Calls need
 * ascending `y`, since `next` never moves back and older rows are overwritten.
 */
#include "imaging/BorderedRows.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tessak::platform {

namespace {

constexpr int kChannels = 3;

std::uint8_t ConstantByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

// Loading starts at row -radius, so the first window includes the border above. A failed
// allocation leaves `ring` null, so Ready must be checked before Window.
BorderedRows::BorderedRows(const IplImage& source, int radius)
    : source(source), radius(radius), rowBytes(std::size_t(source.width + 2 * radius) * kChannels),
      ring(new (std::nothrow) std::uint8_t[rowBytes * std::size_t(2 * radius + 1)]), next(-radius) {
}

// Needed beforehand, because the loading code treats each mode other than replicate as constant.
bool BorderedRows::Supports(const IplImage& image) {
    return std::all_of(std::begin(image.BorderMode), std::end(image.BorderMode), [](int mode) {
        return mode == IPL_BORDER_CONSTANT || mode == IPL_BORDER_REPLICATE;
    });
}

void BorderedRows::Window(int y, const std::uint8_t** rows) {
    // With radius 2, Window(0) loads rows -2 to 2 and Window(1) only row 3.
    for (; next <= y + radius; ++next)
        Load(next);
    for (int i = 0; i <= 2 * radius; ++i)
        rows[i] = Slot(y - radius + i);
}

std::uint8_t* BorderedRows::Slot(int row) const {
    // Adding the radius keeps the index from going negative. With radius 1, row 2 reuses the slot
    // of row -1, which the window at y = 1 no longer needs.
    return ring.get() + std::size_t((row + radius) % (2 * radius + 1)) * rowBytes;
}

// Rows before memory row 0 lie beyond the top of the picture when row 0 is its top, beyond the
// bottom when the image is stored bottom-up.
void BorderedRows::Load(int row) {
    std::uint8_t* slot = Slot(row);
    if (row >= 0 && row < source.height) return CopySourceRow(slot, row);
    const bool beforeFirst = row < 0;
    const bool topDown = source.origin != IPL_ORIGIN_BL;
    // In a bottom-up image, row -1 has `beforeFirst` true and `topDown` false, so it takes the
    // bottom side's mode.
    const int side = beforeFirst == topDown ? IPL_SIDE_TOP_INDEX : IPL_SIDE_BOTTOM_INDEX;
    if (source.BorderMode[side] == IPL_BORDER_REPLICATE)
        return CopySourceRow(slot, beforeFirst ? 0 : source.height - 1);
    std::memset(slot, ConstantByte(source.BorderConst[side]), rowBytes);
}

void BorderedRows::CopySourceRow(std::uint8_t* slot, int row) const {
    const int bytes = source.width * kChannels;
    const auto* from = reinterpret_cast<const std::uint8_t*>(source.imageData) +
                       std::size_t(row) * std::size_t(source.widthStep);
    // For width 4 and radius 1, pixels fill bytes 3 to 14 of 18. They are copied first because
    // FillSide reads its edge pixel from them.
    std::uint8_t* inside = slot + radius * kChannels;
    std::memcpy(inside, from, bytes);
    FillSide(slot, IPL_SIDE_LEFT_INDEX, inside);
    FillSide(inside + bytes, IPL_SIDE_RIGHT_INDEX, inside + bytes - kChannels);
}

// Fills the `radius` border pixels starting at `pixel` from the side's mode; `edge` is the image
// pixel next to them.
void BorderedRows::FillSide(std::uint8_t* pixel, int side, const std::uint8_t* edge) const {
    if (source.BorderMode[side] != IPL_BORDER_REPLICATE) {
        std::memset(pixel, ConstantByte(source.BorderConst[side]), radius * kChannels);
        return;
    }
    for (int i = 0; i < radius; ++i)
        std::memcpy(pixel + i * kChannels, edge, kChannels);
}

} // namespace tessak::platform

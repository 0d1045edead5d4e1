// The source rows a filter reads, with the border around them: each row is copied with `radius`
// pixels of border on its left and right, and the rows above and below the image are made from
// the header's border modes. A ring of 2 * radius + 1 rows holds what one output row needs.
//
// Each source row is copied before any output row that could overwrite it is written, so a
// filter may write into its own source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tessak/platform/ipl.h"

namespace tessak::platform {

class BorderedRows {
public:
    BorderedRows(const IplImage& source, int radius);

    // Whether the ring could be allocated.
    bool Ready() const { return ring != nullptr; }

    // Points rows[0 … 2 * radius] at memory rows y - radius … y + radius, each at its border
    // pixel -radius, copying the rows not yet in the ring.
    void Window(int y, const std::uint8_t** rows);

    // Whether the constant and replicate modes cover every side of `image`.
    static bool Supports(const IplImage& image);

private:
    std::uint8_t* Slot(int row) const;
    void Load(int row);
    void CopySourceRow(std::uint8_t* slot, int row) const;
    void FillSide(std::uint8_t* pixel, int side, const std::uint8_t* edge) const;

    const IplImage& source;
    const int radius;
    const std::size_t rowBytes; // bytes of one bordered row
    std::unique_ptr<std::uint8_t[]> ring;
    int next = 0; // the next memory row to copy into the ring
};

} // namespace tessak::platform

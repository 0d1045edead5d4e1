// Icons from icon groups. A group lists its images (size, colours, bit count, the id of an
// RT_ICON resource); each image is a device-independent bitmap of twice the icon's height: the
// colour rows, then the AND-mask rows, both from the bottom up.
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "kernel/CallBoundary.h"
#include "resources/ByteReader.h"
#include "resources/ResourceModule.h"
#include "tessak/platform/resources.h"

using namespace tessak::platform;

namespace {

// Owns its decoded pixels, so it needs nothing from the module's resource data after loading.
class Icon : public KernelObject {
public:
    explicit Icon(IconPixels pixels) : pixels(std::move(pixels)) {}
    IconPixels pixels;
};

struct GroupEntry {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    WORD id = 0;
};

// A byte cannot hold 256, so a group entry writes that side as 0.
int SideOf(BYTE side) {
    return side == 0 ? 256 : side;
}

// The entry nearest 32 × 32, and of those the one with the most bits per pixel.
std::optional<GroupEntry> BestEntry(const BYTE* data, DWORD size) {
    // The group starts with three words, the last one the image count; each entry then takes 14
    // bytes (1 + 1 + 4 + 2 + 4 + 2).
    ByteReader in(data, size);
    in.U16();
    const WORD type = in.U16();
    const WORD count = in.U16();
    std::optional<GroupEntry> best;
    for (WORD i = 0; i < count && in.ok(); ++i) {
        GroupEntry entry;
        entry.width = SideOf(in.U8());
        entry.height = SideOf(in.U8());
        in.Skip(4); // colour count, reserved, planes
        entry.bitCount = in.U16();
        in.U32();
        entry.id = in.U16();
        // Stops before an entry made of the zeros of a failed read can become the best; the check
        // after the loop then rejects the whole group.
        if (!in.ok()) break;
        // Nearness goes by width alone. Widths 16 and 48 are both 16 away, so the bit count
        // decides between them; on a full tie the earlier entry stays.
        const auto distance = [](const GroupEntry& e) { return std::abs(e.width - 32); };
        if (!best || distance(entry) < distance(*best) ||
            (distance(entry) == distance(*best) && entry.bitCount > best->bitCount))
            best = entry;
    }
    if (!in.ok() || type != 1) return std::nullopt;
    return best;
}

// The two bit pointers lead into the resource data and own nothing, so they are good only while
// that data is.
struct Dib {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<COLORREF> palette;
    const BYTE* colourBits = nullptr;
    const BYTE* maskBits = nullptr;
};

// Rows are padded to whole 32-bit units: 33 pixels of 1 bit give (33 + 31) / 32 * 4 = 8 bytes, 32
// pixels give 4.
std::size_t RowBytes(int width, int bitCount) {
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

std::optional<Dib> ReadDib(const BYTE* data, DWORD size) {
    ByteReader in(data, size);
    const DWORD headerSize = in.U32();
    Dib dib;
    dib.width = static_cast<LONG>(in.U32());
    // The stored height counts the colour and mask rows together, so 64 means an icon 32 high.
    dib.height = static_cast<LONG>(in.U32()) / 2;
    in.U16();
    dib.bitCount = in.U16();
    const DWORD compression = in.U32();
    in.Skip(12);
    DWORD colours = in.U32();
    // The palette begins where the header says it ends, which also steps over the fields of a
    // longer header.
    in.Seek(headerSize);
    const bool known = dib.bitCount == 1 || dib.bitCount == 4 || dib.bitCount == 8 ||
                       dib.bitCount == 24 || dib.bitCount == 32;
    // The limits on the sides also keep the row arithmetic below small, at most 256 * 4 * 256
    // bytes of colour. A negative height is refused here too.
    if (!in.ok() || compression != 0 || !known || dib.width <= 0 || dib.width > 256 ||
        dib.height <= 0 || dib.height > 256)
        return std::nullopt;
    // A count of 0 means the full palette: 16 colours for 4 bits, 256 for 8.
    if (dib.bitCount <= 8 && colours == 0) colours = 1u << dib.bitCount;
    if (colours > 256) return std::nullopt;
    for (DWORD i = 0; i < colours && dib.bitCount <= 8; ++i) {
        const BYTE blue = in.U8(), green = in.U8(), red = in.U8();
        in.U8();
        dib.palette.push_back(RGB(red, green, blue));
    }
    // Taken before the skip that proves the rows are there; the pointers leave this function only
    // if the last ok() check passes.
    dib.colourBits = in.here();
    in.Skip(RowBytes(dib.width, dib.bitCount) * dib.height);
    dib.maskBits = in.here();
    in.Skip(RowBytes(dib.width, 1) * dib.height);
    if (!in.ok()) return std::nullopt;
    return dib;
}

COLORREF ColourAt(const Dib& dib, const BYTE* row, int x) {
    switch (dib.bitCount) {
    case 24:
    case 32: {
        // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is not read.
        const BYTE* p = row + static_cast<std::size_t>(x) * (dib.bitCount / 8);
        return RGB(p[2], p[1], p[0]);
    }
    default: {
        // Pixels are packed from the high bits down. With 4 bits and x = 3, the bit offset is 12,
        // so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index. An index past a
        // short palette gives 0, black.
        const int bitOffset = x * dib.bitCount;
        const int shift = 8 - dib.bitCount - bitOffset % 8;
        const int index = (row[bitOffset / 8] >> shift) & ((1 << dib.bitCount) - 1);
        return static_cast<std::size_t>(index) < dib.palette.size() ? dib.palette[index] : 0;
    }
    }
}

IconPixels Decode(const Dib& dib) {
    IconPixels pixels;
    pixels.width = dib.width;
    pixels.height = dib.height;
    const std::size_t colourRow = RowBytes(dib.width, dib.bitCount);
    const std::size_t maskRow = RowBytes(dib.width, 1);
    for (int y = 0; y < dib.height; ++y) {
        // Turns the rows over, so the output runs from the top down: with height 32, y = 0 reads
        // stored row 31.
        const int fromBottom = dib.height - 1 - y;
        const BYTE* colours = dib.colourBits + colourRow * fromBottom;
        const BYTE* mask = dib.maskBits + maskRow * fromBottom;
        for (int x = 0; x < dib.width; ++x) {
            pixels.colours.push_back(ColourAt(dib, colours, x));
            // A set mask bit means transparent. For x = 10 it is bit 0x20 of byte 1.
            pixels.opaque.push_back((mask[x / 8] & (0x80 >> x % 8)) ? 0 : 1);
        }
    }
    return pixels;
}

const BYTE* DataOf(HINSTANCE module, HRSRC resource) {
    return static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
}

} // namespace

HICON LoadIconA(HINSTANCE module, LPCSTR name) {
    return tessak::platform::Guarded<HICON>(nullptr, [&]() -> HICON {
        HRSRC group = FindResourceA(module, name, RT_GROUP_ICON);
        if (group == nullptr) return nullptr;
        const auto entry = BestEntry(DataOf(module, group), SizeofResource(module, group));
        // Without a usable entry or image the null passes on to the one check below, which reports
        // invalid data.
        HRSRC image = entry ? FindResourceA(module, MAKEINTRESOURCEA(entry->id), RT_ICON) : nullptr;
        const auto dib =
            image ? ReadDib(DataOf(module, image), SizeofResource(module, image)) : std::nullopt;
        if (!dib) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        return reinterpret_cast<HICON>(AddHandle(std::make_shared<Icon>(Decode(*dib))));
    });
}

BOOL DestroyIcon(HICON icon) {
    // The type is checked first, so a handle to another kind of object is refused and not closed.
    if (!std::dynamic_pointer_cast<Icon>(LookupHandle(icon))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return RemoveHandle(icon) ? TRUE : FALSE;
}

namespace tessak::platform {

bool GetIconPixels(HICON icon, IconPixels& pixels) {
    auto found = LookupHandleAs<Icon>(icon);
    if (!found) return false;
    // Copies the pixels, so the caller's stay valid after DestroyIcon.
    pixels = found->pixels;
    return true;
}

} // namespace tessak::platform

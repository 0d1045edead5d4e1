/*
 * Decodes little-endian numbers, UTF-16 texts and padding from a byte range. U8, U16 and U32 go
 * through Take, and Text goes through U16, so one bounds check serves them all. A failure is
 * sticky: no method here sets ok_ back to true.
 */
#include "resources/ByteReader.h"

#include <algorithm>

namespace tessak::platform {

DWORD ByteReader::Take(std::size_t bytes) {
    // offset_ never exceeds size_, so this subtraction cannot wrap, whereas offset_ + bytes could
    // for a huge count.
    if (!ok_ || size_ - offset_ < bytes) {
        ok_ = false;
        return 0;
    }
    DWORD value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<DWORD>(data_[offset_ + i]) << (8 * i);
    offset_ += bytes;
    return value;
}

std::u16string ByteReader::Text(std::size_t maxLength) {
    std::u16string text;
    while (ok_) {
        const char16_t c = U16();
        if (c == 0 || !ok_) break;
        if (text.size() == maxLength) {
            Fail();
            break;
        }
        text.push_back(c);
    }
    return text;
}

void ByteReader::Skip(std::size_t bytes) {
    if (!ok_ || size_ - offset_ < bytes) {
        ok_ = false;
        return;
    }
    offset_ += bytes;
}

void ByteReader::Seek(std::size_t offset) {
    if (offset > size_)
        ok_ = false;
    else
        offset_ = offset;
}

void ByteReader::Align(std::size_t alignment) {
    // Data may end without its final padding; a read after it still fails.
    const std::size_t past = offset_ % alignment;
    // Offset 5 with alignment 4 moves to 8; alignment must not be zero.
    if (ok_ && past != 0) offset_ = std::min(size_, offset_ + alignment - past);
}

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text)
        narrow.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return narrow;
}

} // namespace tessak::platform

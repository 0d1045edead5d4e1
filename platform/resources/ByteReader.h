// Bounds-checked little-endian reading of resource data. Every read past the end fails softly:
// the reader turns bad and returns zeros, so a parser checks ok() once at the end of a record.
#pragma once

#include <cstddef>
#include <string>

#include "resources/ResourceLimits.h"
#include "tessak/platform/types.h"

namespace tessak::platform {

class ByteReader {
public:
    ByteReader(const void* data, std::size_t size)
        : data_(static_cast<const BYTE*>(data)), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return ok_ ? size_ - offset_ : 0; }
    const BYTE* here() const { return data_ + offset_; }

    BYTE U8() { return static_cast<BYTE>(Take(1)); }
    WORD U16() { return static_cast<WORD>(Take(2)); }
    DWORD U32() { return static_cast<DWORD>(Take(4)); }
    short S16() { return static_cast<short>(U16()); }

    // A NUL-terminated UTF-16 text, without its NUL; a longer text than `maxLength` turns the
    // reader bad.
    std::u16string Text(std::size_t maxLength = kMaxResourceTextLength);
    void Skip(std::size_t bytes);
    void Seek(std::size_t offset);
    // Moves to the next multiple of `alignment` counted from the start of the data.
    void Align(std::size_t alignment);
    void Fail() { ok_ = false; }

private:
    DWORD Take(std::size_t bytes);

    const BYTE* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

// Resource texts are UTF-16; the narrow API hands out Latin-1 (characters beyond it become '?').
std::string Narrow(const std::u16string& text);

} // namespace tessak::platform

// Compiled resources made in memory: the records of the binary .res form around given data, for
// tests and fuzz targets that register data of their own as a module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ResBytes {
public:
    // A .res file starts with an empty record of type 0.
    ResBytes() { Add(0, 0, {}); }

    // A record of a numbered type and name in US English, its data padded to a DWORD.
    ResBytes& Add(std::uint16_t type, std::uint16_t name, std::span<const std::uint8_t> data) {
        U32(static_cast<std::uint32_t>(data.size()));
        U32(32); // header size
        U16(0xFFFF), U16(type), U16(0xFFFF), U16(name);
        U32(0);                   // data version
        U16(0x1030), U16(0x0409); // memory flags, language
        U32(0), U32(0);           // version, characteristics
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        unpadded_ = bytes_.size();
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Without the last record's padding (which a .res may leave out), so that the last data ends
    // where the bytes do and a sanitizer sees a read past it.
    std::vector<std::uint8_t> Unpadded() const {
        return {bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(unpadded_)};
    }

private:
    void U16(std::uint16_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t unpadded_ = 0;
};

// libpng behind two calls that keep its long jumps inside: nothing of C++ with a destructor
// lives between a setjmp and the libpng call that may jump back to it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tessak/platform/types.h"

namespace tessak::platform {

// Encodes 8-bit RGB rows (width × 3 bytes each) into the open file; false when libpng fails.
bool EncodeRgbPng(std::FILE* file, int width, int height, BYTE* const* rows);

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgb; // rows of width × 3 bytes
    std::string problem;   // libpng's words when decoding failed
    bool tooLarge = false; // refused for its size before anything was allocated
};

// Decodes a whole PNG file into 8-bit RGB; false when it is no PNG that can be decoded.
bool DecodeRgbPng(std::FILE* file, long long maxPixels, DecodedPng& decoded);

} // namespace tessak::platform

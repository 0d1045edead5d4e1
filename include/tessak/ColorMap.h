// ColorMap: which colour scheme values are drawn with.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

TESSAK_EXPORT_BEGIN

class ColorMap {
public:
    ColorMap() = default;
    ColorMap(const ColorMap&) = default;
    ColorMap& operator=(const ColorMap& source);

    std::uint8_t m_nScheme = 0;
};

TESSAK_EXPORT_END

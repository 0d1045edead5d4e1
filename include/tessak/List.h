// List: the position of a run of entries in a list held elsewhere.
//
// The three values are indices and a count; copying copies them and nothing they refer to.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

TESSAK_EXPORT_BEGIN

class List {
public:
    List() = default;
    List(const List&) = default;
    List& operator=(const List& source);

    std::int32_t m_nFirst = 0;
    std::int32_t m_nLast = 0;
    std::int32_t m_nCount = 0;
};

TESSAK_EXPORT_END

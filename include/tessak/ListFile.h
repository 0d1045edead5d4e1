// ListFile: the entries of a list file, one 32-bit value each.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

#include "tessak/OwnedArray.h"

TESSAK_EXPORT_BEGIN

class ListFile {
public:
    ListFile() = default;
    // Deep copies; see OwnedArray for when storage is reused.
    ListFile(const ListFile& source);
    ListFile& operator=(const ListFile& source);

    OwnedArray<std::int32_t> m_entries;
};

TESSAK_EXPORT_END

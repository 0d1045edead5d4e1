// TimitPhnFile: the phone segments of a TIMIT .phn file.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

#include "tessak/OwnedArray.h"

TESSAK_EXPORT_BEGIN

// One line of a .phn file: the first and the one-past-last sample of a segment and its phone
// label, NUL-terminated.
struct TimitPhnSegment {
    std::int32_t m_nBegin;
    std::int32_t m_nEnd;
    char m_szPhone[20];
};
static_assert(sizeof(TimitPhnSegment) == 28);

class TimitPhnFile {
public:
    TimitPhnFile() = default;
    // Deep copies; see OwnedArray for when storage is reused.
    TimitPhnFile(const TimitPhnFile& source);
    TimitPhnFile& operator=(const TimitPhnFile& source);

    OwnedArray<TimitPhnSegment> m_segments;
};

TESSAK_EXPORT_END

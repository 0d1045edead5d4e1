// RawFile: the samples of a headerless file of 32-bit floating-point samples.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/OwnedArray.h"

TESSAK_EXPORT_BEGIN

class RawFile {
public:
    RawFile() = default;
    // Deep copies; see OwnedArray for when storage is reused.
    RawFile(const RawFile& source);
    RawFile& operator=(const RawFile& source);

    OwnedArray<float> m_samples;
};

TESSAK_EXPORT_END

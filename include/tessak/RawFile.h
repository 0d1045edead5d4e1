// RawFile: the samples of a headerless file of 32-bit floating-point samples.
#pragma once

#include "tessak/OwnedArray.h"

class RawFile {
public:
    RawFile() = default;
    // Deep copies; see OwnedArray for when storage is reused.
    RawFile(const RawFile& source);
    RawFile& operator=(const RawFile& source);

    OwnedArray<float> m_samples;
};

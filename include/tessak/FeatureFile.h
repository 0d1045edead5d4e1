// FeatureFile: the feature vectors of a data file, with their per-dimension mean and variance.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

#include "tessak/ObjectArray.h"
#include "tessak/OwnedArray.h"

TESSAK_EXPORT_BEGIN

class FeatureFile {
public:
    FeatureFile() = default;
    // Member by member in declaration order, each array by its own rules. A copy that fails part
    // way releases the members built so far, in reverse order, before the exception leaves.
    FeatureFile(const FeatureFile& source);
    FeatureFile& operator=(const FeatureFile& source);

    std::int32_t m_nDimension = 0;
    ObjectArray<OwnedArray<double>> m_vectors;
    OwnedArray<double> m_mean;
    OwnedArray<double> m_variance;
};

TESSAK_EXPORT_END

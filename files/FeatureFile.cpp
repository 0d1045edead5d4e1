#include "tessak/FeatureFile.h"

// Copying is member by member in declaration order; each array member tests for assignment
// to itself on its own, so assigning an object to itself changes nothing.
FeatureFile::FeatureFile(const FeatureFile&) = default;
FeatureFile& FeatureFile::operator=(const FeatureFile&) = default;

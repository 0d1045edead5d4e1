#include "tessak/RawFile.h"

// Copying is member by member in declaration order; each array member tests for assignment
// to itself on its own, so assigning an object to itself changes nothing.
RawFile::RawFile(const RawFile&) = default;
RawFile& RawFile::operator=(const RawFile&) = default;

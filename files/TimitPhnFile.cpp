#include "tessak/TimitPhnFile.h"

// Copying is member by member in declaration order; each array member tests for assignment
// to itself on its own, so assigning an object to itself changes nothing.
TimitPhnFile::TimitPhnFile(const TimitPhnFile&) = default;
TimitPhnFile& TimitPhnFile::operator=(const TimitPhnFile&) = default;

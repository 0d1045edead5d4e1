#include "tessak/ListFile.h"

// Copying is member by member in declaration order; each array member tests for assignment
// to itself on its own, so assigning an object to itself changes nothing.
ListFile::ListFile(const ListFile&) = default;
ListFile& ListFile::operator=(const ListFile&) = default;

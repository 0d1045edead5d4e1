#include "tessak/List.h"

// Copies the values as they are; nothing they refer to is duplicated.
List& List::operator=(const List&) = default;

// The folder an example writes its files into.
#pragma once

#include <string>

namespace cli {

// Makes the folder if it is missing (its parent must exist) and checks that it is a folder this
// program may write into. On failure the true reason is left in *error, naming the folder.
bool MakeOutputFolder(const std::string& path, std::string* error);

} // namespace cli

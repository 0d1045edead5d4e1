#include "OutputFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

bool Refuse(const std::string& path, int reason, std::string* error) {
    *error = "cannot use output folder '" + path + "': " + std::strerror(reason);
    return false;
}

} // namespace

bool MakeOutputFolder(const std::string& path, std::string* error) {
    // An existing name is looked at below: it may be a folder, or a file (EEXIST says neither).
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return Refuse(path, errno, error);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Refuse(path, errno, error);
    if (!S_ISDIR(info.st_mode)) return Refuse(path, ENOTDIR, error);
    if (access(path.c_str(), W_OK) != 0) return Refuse(path, errno, error);
    return true;
}

} // namespace cli

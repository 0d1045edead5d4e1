#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "tessak/platform/crt.h"

namespace {

void SetTimes(struct _stat& to, const struct stat& from) {
#ifdef st_atime
    to.st_atim.tv_sec = from.st_atim.tv_sec;
    to.st_mtim.tv_sec = from.st_mtim.tv_sec;
    to.st_ctim.tv_sec = from.st_ctim.tv_sec;
#else
    to.st_atime = from.st_atime;
    to.st_mtime = from.st_mtime;
    to.st_ctime = from.st_ctime;
#endif
}

} // namespace

// The narrow fields take the low bits of Linux's wider ones, as the record's own types do; only
// the length, which callers rely on, fails rather than wraps.
int _stat(const char* path, struct _stat* buffer) {
    if (!path || !buffer) {
        errno = EINVAL;
        return -1;
    }
    struct stat status {};
    if (stat(path, &status) != 0) return -1;
    if (status.st_size > INT32_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    *buffer = {};
    buffer->st_dev = static_cast<_dev_t>(status.st_dev);
    buffer->st_ino = static_cast<_ino_t>(status.st_ino);
    buffer->st_mode = static_cast<unsigned short>(status.st_mode);
    buffer->st_nlink = static_cast<short>(status.st_nlink);
    buffer->st_uid = static_cast<short>(status.st_uid);
    buffer->st_gid = static_cast<short>(status.st_gid);
    buffer->st_rdev = static_cast<_dev_t>(status.st_rdev);
    buffer->st_size = static_cast<_off_t>(status.st_size);
    SetTimes(*buffer, status);
    return 0;
}

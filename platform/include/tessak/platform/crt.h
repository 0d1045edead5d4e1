// The run-time library's file status and low-level descriptor I/O.
//
// A descriptor from _open is a Linux file descriptor: it may be handed to anything that takes one.
// Failures return -1 and leave the reason in errno (EACCES, ENOENT, EEXIST, EINVAL, ...).
// Files opened here take no part in CreateFileA's share modes.
#pragma once

#include "tessak/platform/export.h"

#include <sys/stat.h>

#include <cstdint>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

inline constexpr int _O_RDONLY = 0x0000;
inline constexpr int _O_WRONLY = 0x0001;
inline constexpr int _O_RDWR = 0x0002;
inline constexpr int _O_APPEND = 0x0008;
inline constexpr int _O_CREAT = 0x0100;
inline constexpr int _O_TRUNC = 0x0200;
inline constexpr int _O_EXCL = 0x0400;
// Text and binary mode read and write the same bytes: there is no line-end translation.
inline constexpr int _O_TEXT = 0x4000;
inline constexpr int _O_BINARY = 0x8000;

inline constexpr unsigned short _S_IFMT = 0xF000;
inline constexpr unsigned short _S_IFDIR = 0x4000;
inline constexpr unsigned short _S_IFCHR = 0x2000;
inline constexpr unsigned short _S_IFIFO = 0x1000;
inline constexpr unsigned short _S_IFREG = 0x8000;
inline constexpr unsigned short _S_IREAD = 0x0100;
inline constexpr unsigned short _S_IWRITE = 0x0080;
inline constexpr unsigned short _S_IEXEC = 0x0040;

using _dev_t = unsigned int;
using _ino_t = unsigned short;
using _off_t = LONG;

// The C library may name the times through timespec members (st_atime standing for
// st_atim.tv_sec); the record then offers the same spelling, so s.st_mtime reads alike either way.
struct _stat_time {
    std::int64_t tv_sec;
};

struct _stat {
    _dev_t st_dev;
    _ino_t st_ino;
    unsigned short st_mode; // the file type bits above, and the permission bits as on Linux
    short st_nlink;
    short st_uid;
    short st_gid;
    _dev_t st_rdev;
    _off_t st_size; // a length beyond 2^31 - 1 makes _stat fail with EOVERFLOW
#ifdef st_atime
    _stat_time st_atim;
    _stat_time st_mtim;
    _stat_time st_ctim;
#else
    std::int64_t st_atime;
    std::int64_t st_mtime;
    std::int64_t st_ctime;
#endif
};

// The call and its structure share the name, as stat does on Linux; a client's -Wshadow would
// otherwise say the call hides the structure's constructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
int _stat(const char* path, struct _stat* buffer);
#pragma GCC diagnostic pop

// pmode (with _O_CREAT) is _S_IREAD, _S_IWRITE or both; the process's umask applies as well.
int _open(const char* path, int flags, int pmode = _S_IREAD | _S_IWRITE);
int _close(int fd);
int _read(int fd, void* buffer, unsigned int count);
int _write(int fd, const void* buffer, unsigned int count);

TESSAK_EXPORT_END

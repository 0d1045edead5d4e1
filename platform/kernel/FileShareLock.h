// Share modes between openers of one file.
//
// Each opener holds shared open-file-description locks on four bytes far beyond any file's data:
// one for "reads", one for "writes" (taken by openers with that access), one for "denies reading"
// and one for "denies writing" (taken by openers whose share mode leaves that sharing out). It
// takes its own locks first and then looks for a conflicting lock held by any other open of the
// file, so of two openers racing each other at least one sees the other.
//
// Enforced: the read and write share modes between all opens made by CreateFileA, in this process
// and in other processes of any user, on file systems with byte-range locks; a mapping or view
// keeps its opener's share mode in force until it is gone.
// Not enforced: FILE_SHARE_DELETE (unlinking and renaming on Linux ask no one); programs that open
// the file without this layer, including through _open; file systems without byte-range locks;
// a write-only opener of a file it may not read (its locks need a readable descriptor).
#pragma once

#include "kernel/UniqueFd.h"
#include "tessak/platform/types.h"

namespace tessak::platform {

class FileShareLock {
public:
    // Takes the locks for an opener of `fd` (a descriptor of its own open, which can be read
    // unless it was opened for writing only); false with ERROR_SHARING_VIOLATION when another
    // opener's access or share mode conflicts.
    bool Acquire(int fd, bool reads, bool writes, DWORD share);

    FileShareLock() = default;
    FileShareLock(const FileShareLock&) = delete;
    FileShareLock& operator=(const FileShareLock&) = delete;

private:
    // A descriptor of its own when the opener's one cannot hold shared locks.
    UniqueFd lockFd_;
};

} // namespace tessak::platform

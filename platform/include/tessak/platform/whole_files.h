// Files taken whole: what a program reads or writes in one piece, such as a recording, with the
// care that files from outside need. A platform addition of this project's own.
//
// Each answers the reason a call failed, in words ("it is a folder", or the system's text for
// its error), or an empty text when it succeeded.
//
// Thread safety: no state is shared; any thread may call them at any time.
#pragma once

#include "tessak/platform/export.h"

#include <cstddef>
#include <string>
#include <vector>

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

// The bytes of a regular file of at most `limit` bytes, all or none. Anything else is refused
// before a byte is read: the open does not wait for a FIFO's writer, and a folder or a device
// (/dev/zero, a terminal) has no size to believe.
std::string ReadWholeFile(const std::string& path, std::size_t limit,
                          std::vector<unsigned char>& bytes);

// Puts `size` bytes at `path`, whole or not at all. A symbolic link there leads to the file it
// names, and stays; anything there that is no regular file (a FIFO, a device, a folder) is
// refused rather than replaced. The bytes go into a new file beside the target, under a name no
// other file had, which is then renamed onto it: a file or link left under a name that could be
// guessed is never written through. A file that was there keeps its permissions.
std::string ReplaceWholeFile(const std::string& path, const void* data, std::size_t size);

} // namespace tessak::platform

TESSAK_EXPORT_END

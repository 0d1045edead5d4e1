// An input stream over a file descriptor, reading through a buffer the caller supplies.
//
// The stream does not own the descriptor: close it (with _close) after the stream is gone. A
// read of n bytes delivers up to n bytes and gcount() tells how many; 0 once the end of the file
// has been reached. Reads larger than the buffer go straight to the descriptor, so the buffer
// costs no copy for them. A read error ends the stream as the end of the file does, with badbit.
#pragma once

#include "tessak/platform/export.h"

#include <istream>
#include <streambuf>

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

class FdStreamBuffer : public std::streambuf {
public:
    // With a null buffer or a size below 1 the stream reads unbuffered.
    FdStreamBuffer(int fd, char* buffer, std::streamsize size);

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char_type* out, std::streamsize count) override;

private:
    // One read of the descriptor, retried on interruption; −1 on error.
    std::streamsize ReadSome(char* out, std::streamsize count);

    const int fd_;
    char* const buffer_;
    const std::streamsize size_;
    char single_ = 0;
};

class FdInputStream : public std::istream {
public:
    FdInputStream(int fd, char* buffer, std::streamsize size)
        : std::istream(nullptr), buffer_(fd, buffer, size) {
        rdbuf(&buffer_);
    }

private:
    FdStreamBuffer buffer_;
};

} // namespace tessak::platform

TESSAK_EXPORT_END

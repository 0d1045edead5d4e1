/*
 * Serves stream reads from a file descriptor: small requests go through a buffer that underflow
 * refills, large ones straight into the caller's memory, and a failed read on either path throws.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tessak/platform/fdstream.h"

namespace tessak::platform {

// Without a usable buffer the single byte stands in, so size_ is at least 1 and a refill never
// requests zero bytes, which would look like end of file.
FdStreamBuffer::FdStreamBuffer(int fd, char* buffer, std::streamsize size)
    : fd_(fd), buffer_(buffer && size > 0 ? buffer : &single_),
      size_(buffer && size > 0 ? size : 1) {
    setg(buffer_, buffer_, buffer_);
}

std::streamsize FdStreamBuffer::ReadSome(char* out, std::streamsize count) {
    for (;;) {
        const ssize_t got = read(fd_, out, static_cast<std::size_t>(count));
        if (got >= 0 || errno != EINTR) return got;
    }
}

FdStreamBuffer::int_type FdStreamBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::streamsize got = ReadSome(buffer_, size_);
    if (got < 0) throw std::ios_base::failure("read error");
    setg(buffer_, buffer_, buffer_ + got);
    return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::streamsize FdStreamBuffer::xsgetn(char_type* out, std::streamsize count) {
    std::streamsize delivered = 0;
    while (delivered < count) {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0) {
            const std::streamsize n = std::min(buffered, count - delivered);
            std::memcpy(out + delivered, gptr(), static_cast<std::size_t>(n));
            gbump(static_cast<int>(n));
            delivered += n;
        } else if (count - delivered >= size_) {
            // The get area is empty here, so bypassing it keeps byte order: with size_ 4, 2 bytes
            // buffered and 10 wanted, 2 are copied, then 8 requested directly.
            const std::streamsize got = ReadSome(out + delivered, count - delivered);
            if (got < 0) throw std::ios_base::failure("read error");
            if (got == 0) break;
            delivered += got;
        } else if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
            break;
        }
    }
    return delivered;
}

} // namespace tessak::platform

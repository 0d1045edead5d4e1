/*
 * Checks the underscore-named C runtime file calls on scratch files: _stat for length, kind and
 * time, and _open, _read, _write and _close for a round trip. Failures are expected as -1, in most
 * cases with a particular errno.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "FileFixture.h"
#include "tessak/platform/crt.h"

namespace {

TEST(Crt, StatReportsLengthAndKind) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "data";
    tessak::test::WriteFileBytes(path, "12345");
    struct _stat status {};
    ASSERT_EQ(_stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 5);
    EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFREG);
    EXPECT_GT(status.st_mtime, 0);
    // Joining an empty name gives the path of the scratch directory itself.
    ASSERT_EQ(_stat((dir / "").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFDIR);
    EXPECT_EQ(_stat((dir / "missing").c_str(), &status), -1);
    EXPECT_EQ(errno, ENOENT);
    // A length the record cannot hold fails rather than wraps (the file is sparse).
    ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
    // 3 << 30 is 3221225472 bytes, above 2147483647, the most a signed 32-bit length can hold.
    EXPECT_EQ(_stat(path.c_str(), &status), -1);
    EXPECT_EQ(errno, EOVERFLOW);
}

TEST(Crt, OpenReadWriteClose) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "data";
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_write(fd, "abcdef", 6), 6);
    EXPECT_EQ(_close(fd), 0);
    // The file exists from the first open, so the same exclusive create must now be refused.
    EXPECT_EQ(_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL), -1);
    EXPECT_EQ(errno, EEXIST);

    fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    char buffer[8] = {};
    // Six bytes read in fours come back as 4, then 2, then 0 at the end of the file.
    EXPECT_EQ(_read(fd, buffer, 4), 4);
    EXPECT_EQ(_read(fd, buffer + 4, 4), 2);
    EXPECT_EQ(_read(fd, buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(_close(fd), -1);

    const std::string missing = dir / "missing";
    // The last two rows name a file that exists, so EINVAL comes from the flags, such as asking
    // for two access modes at once.
    struct {
        const char* path;
        int flags;
        int error;
    } const refused[] = {{missing.c_str(), _O_RDONLY, ENOENT},
                         {path.c_str(), _O_WRONLY | _O_RDWR, EINVAL},
                         {path.c_str(), 0x10000000, EINVAL}};
    for (const auto& c : refused) {
        EXPECT_EQ(_open(c.path, c.flags), -1) << c.flags;
        EXPECT_EQ(errno, c.error) << c.flags;
    }
    EXPECT_EQ(_open((dir / "").c_str(), _O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
}

} // namespace

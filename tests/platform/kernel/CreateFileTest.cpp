/*
 * Opens files, directories and a pipe through CreateFileA and checks the handle, the last error
 * and what is left on disk. A table pairs each disposition with a missing or an existing file, and
 * separate tests cover refused paths, plain and overlapped transfers, a pipe, and the access a
 * handle was opened with. Tests work in a scratch directory of their own, so they share no files.
 * The last error is read before the next platform call, which might replace it.
 */
#include <gtest/gtest.h>

#include <string>

#include "FileFixture.h"
#include "tessak/platform/fileapi.h"

namespace {

using tessak::test::Contents;
using tessak::test::Exists;
using tessak::test::LengthOf;
using tessak::test::WriteFileBytes;

// One row of the table: the state before the call, then what the call must return, report and
// leave behind. The name becomes the test's suffix.
struct DispositionCase {
    const char* name;
    DWORD disposition;
    bool fileExists;
    bool opens;
    // Compared after successful opens as well, because two dispositions report
    // ERROR_ALREADY_EXISTS while still returning a handle.
    DWORD lastError;
    const char* contentsAfter; // null: the file does not exist afterwards
};

class Dispositions : public testing::TestWithParam<DispositionCase> {};

TEST_P(Dispositions, OpenCreateOrTruncateAsAsked) {
    const DispositionCase& c = GetParam();
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "data";
    if (c.fileExists) WriteFileBytes(path, "old");
    // No row expects 12345, so a row with ERROR_SUCCESS passes only if the call sets the last
    // error itself on success instead of leaving the old value.
    SetLastError(12345);
    // Share mode 0 is enough here because this is the only handle open on the file, and it is
    // closed before the contents are looked at.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.lastError);
    if (file != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(file));
    }
    // An empty string and null mean different things here: "" asks for a file of no bytes, null
    // for no file.
    if (c.contentsAfter) {
        EXPECT_EQ(Contents(path), c.contentsAfter);
    } else {
        EXPECT_FALSE(Exists(path));
    }
}

// Rows that differ in one point show the rules. AlwaysOnExisting and OpenAlwaysOnExisting both
// open the file holding "old" and report ERROR_ALREADY_EXISTS, but the first leaves "" and the
// second leaves "old". The refused rows on an existing file, NewOnExisting and Unknown, must leave
// "old" untouched.
INSTANTIATE_TEST_SUITE_P(
    CreateFile, Dispositions,
    testing::Values(
        DispositionCase{"NewOnMissing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"NewOnExisting", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        DispositionCase{"AlwaysOnMissing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"AlwaysOnExisting", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        DispositionCase{"ExistingOnMissing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        nullptr},
        DispositionCase{"ExistingOnExisting", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        DispositionCase{"OpenAlwaysOnMissing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"OpenAlwaysOnExisting", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        "old"},
        DispositionCase{"TruncateOnMissing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        nullptr},
        DispositionCase{"TruncateOnExisting", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        DispositionCase{"Unknown", 9, true, false, ERROR_INVALID_PARAMETER, "old"}),
    [](const auto& info) { return info.param.name; });

TEST(CreateFile, RefusesWhatIsNoFileToOpen) {
    tessak::test::ScratchDirectory dir;
    // A missing parent directory gives ERROR_PATH_NOT_FOUND, unlike the ERROR_FILE_NOT_FOUND
    // expected above when just the last part of the path is missing. The root is there but is a
    // directory, so opening it is denied.
    struct {
        const char* path;
        DWORD error;
    } const cases[] = {{"", ERROR_PATH_NOT_FOUND},
                       {"/", ERROR_ACCESS_DENIED},
                       {"/no-such-directory-here/file", ERROR_PATH_NOT_FOUND}};
    for (const auto& c : cases) {
        EXPECT_EQ(CreateFileA(c.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // A null path is a bad argument, while the empty string above counts as a path that is not
    // found.
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Truncating needs write access: the file must survive a read-only request to empty it.
    const std::string path = dir / "kept";
    WriteFileBytes(path, "kept");
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(Contents(path), "kept");
}

TEST(CreateFile, ReadsAndWritesAtThePositionOrAtTheOverlappedOffset) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "data";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);

    // Manual-reset and initially unsignalled, so the zero-length wait further down succeeds only
    // if the overlapped read has set it.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED at{};
    // In "hello world" the w is at index 6, so five bytes from there are "world". The plain
    // position is 11 after the write, so a read that ignored the offset would find nothing.
    at.Offset = 6;
    at.hEvent = event;
    char word[5] = {};
    ASSERT_TRUE(ReadFile(file, word, 5, &done, &at));
    EXPECT_EQ(std::string(word, 5), "world");
    EXPECT_EQ(at.Internal, ERROR_SUCCESS);
    EXPECT_EQ(at.InternalHigh, 5u);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

    // Overwrites the first byte alone, which turns "hello world" into "Jello world" without
    // changing the length of 11.
    at.Offset = 0;
    ASSERT_TRUE(WriteFile(file, "J", 1, &done, &at));
    // Offset 11 is exactly the end of the file. An overlapped read there fails with
    // ERROR_HANDLE_EOF, while the plain read below succeeds with a count of 0.
    at.Offset = 11;
    EXPECT_FALSE(ReadFile(file, word, 5, &done, &at));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    // The plain position is still at the end, where a plain read finds nothing.
    EXPECT_TRUE(ReadFile(file, word, 5, &done, nullptr));
    EXPECT_EQ(done, 0u);

    // Starts at a value that is not the answer, so the 0 checked below must have been stored by
    // GetFileSize.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_EQ(Contents(path), "Jello world");
}

// A pipe has no end to read up to: a read returns what has arrived instead of waiting for more.
TEST(CreateFile, ReadsFromAPipeWhatHasArrived) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // On Linux, opening a FIFO for both reading and writing does not wait for another end. Keeping
    // this descriptor open also means the pipe still has a writer during the read, so no end of
    // file is involved.
    const int writer = open(path.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "abc", 3), 3);
    HANDLE pipe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD done = 0;
    // Asks for 16 bytes when 3 are there. Waiting for a full buffer would hang the test, since
    // nothing more is written.
    EXPECT_TRUE(ReadFile(pipe, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "abc");
    EXPECT_TRUE(CloseHandle(pipe));
    close(writer);
}

TEST(CreateFile, AccessLimitsTheOperations) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "data";
    WriteFileBytes(path, "abc");
    char byte = 0;
    // Starts nonzero so that the check for 0 after the refused write shows that a failing call
    // resets the count.
    DWORD done = 9;
    // Both handles share reading and writing, so the second open is not refused and the failures
    // below come from the access of each handle.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_TRUE(CloseHandle(writer));
    // The same handle that could read before now fails as invalid, not as denied, because it has
    // been closed.
    EXPECT_FALSE(ReadFile(reader, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(Contents(path), "abc");
}

} // namespace

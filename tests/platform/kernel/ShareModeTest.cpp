/*
 * Checks when a second open of the same file is refused because of share modes. A table opens the
 * file twice in one process, and two more tests show that a mapping holds on to the share mode of
 * its closed file handle and that the rule also applies between processes. A refusal is an invalid
 * handle with ERROR_SHARING_VIOLATION.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "FileFixture.h"
#include "tessak/platform/fileapi.h"

namespace {

constexpr DWORD R = GENERIC_READ;
constexpr DWORD W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ;
constexpr DWORD SW = FILE_SHARE_WRITE;

// What an opener wants to do itself, and what it lets others do while its handle is open.
struct Opener {
    DWORD access;
    DWORD share;
};

struct ShareCase {
    const char* name;
    Opener first;
    Opener second;
    bool secondOpens;
};

// Creates the file if it is missing, so the first opener in a test needs no file prepared.
HANDLE OpenWith(const std::string& path, Opener opener) {
    return CreateFileA(path.c_str(), opener.access, opener.share, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ShareModes : public testing::TestWithParam<ShareCase> {
protected:
    tessak::test::ScratchDirectory dir;
    std::string path = dir / "shared";
};

TEST_P(ShareModes, ASecondOpenerNeedsTheFirstOnesConsent) {
    const ShareCase& c = GetParam();
    HANDLE first = OpenWith(path, c.first);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = OpenWith(path, c.second);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second == INVALID_HANDLE_VALUE) {
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    } else {
        EXPECT_TRUE(CloseHandle(second));
    }
    // Once the first opener is gone nothing stands in the way.
    EXPECT_TRUE(CloseHandle(first));
    // Repeats the second opener's request unchanged, which shows that a refusal came from the
    // first handle and not from the request.
    HANDLE again = OpenWith(path, c.second);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// Consent is needed in both directions. In SecondMustShareFirstsAccess the second opener wants to
// read, which the first allows, but it does not share writing, which the first already has, so it
// is refused. An opener without access still denies others through its share mode, yet needs no
// consent itself: after {0, SR | SW} even an opener sharing nothing gets in.
INSTANTIATE_TEST_SUITE_P(
    CreateFile, ShareModes,
    testing::Values(ShareCase{"ReadersSharingReads", {R, SR}, {R, SR}, true},
                    ShareCase{"ExclusiveBlocksReader", {R, 0}, {R, SR | SW}, false},
                    ShareCase{"ReaderBlocksWriter", {R, SR}, {W, SR | SW}, false},
                    ShareCase{"WriterNotSharedBlocksWriter", {W, SR}, {W, SR | SW}, false},
                    ShareCase{"WriterSharedAllowsWriter", {W, SR | SW}, {W, SR | SW}, true},
                    ShareCase{"SecondMustShareFirstsAccess", {R | W, SR | SW}, {R, SR}, false},
                    ShareCase{"ReadWriteBothSharing", {R | W, SR | SW}, {R | W, SR | SW}, true},
                    ShareCase{"DenyingReadersDoesNotBlockWriters", {W, SW}, {W, SW}, true},
                    ShareCase{"NoAccessStillDenies", {0, 0}, {R, SR | SW}, false},
                    ShareCase{"NoAccessSharingAll", {0, SR | SW}, {R | W, 0}, true}),
    [](const auto& info) { return info.param.name; });

TEST(ShareMode, AMappingKeepsTheShareModeAfterItsFileHandleCloses) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "mapped";
    tessak::test::WriteFileBytes(path, "data");
    HANDLE file = OpenWith(path, {R, SR});
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_TRUE(CloseHandle(file));
    // The file handle is closed, so what still refuses the writer is the mapping. Once that is
    // closed too, the same request succeeds.
    EXPECT_EQ(OpenWith(path, {W, SR | SW}), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(mapping));
    HANDLE writer = OpenWith(path, {W, SR | SW});
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}

TEST(ShareMode, HoldsAgainstOtherProcesses) {
    tessak::test::ScratchDirectory dir;
    const std::string path = dir / "shared";
    HANDLE exclusive = OpenWith(path, {R | W, 0});
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's own open of the file, made after the fork, must be refused.
        HANDLE other = OpenWith(path, {R, SR | SW});
        // Passes the result back as the exit code, 0 for the expected refusal. _exit ends the
        // child without running destructors or the rest of the test run a second time.
        _exit(other == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
    }
    int status = 0;
    // Waits for the child before the exclusive handle is closed; otherwise the child might find
    // the file free.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(CloseHandle(exclusive));
}

} // namespace

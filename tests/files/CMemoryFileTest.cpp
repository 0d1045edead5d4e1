/*
 * Maps real files in a scratch directory through CMemoryFile and checks the view, the last error,
 * and the file's length and bytes afterwards. A table covers the combinations of size and access;
 * the separate tests cover reopening, sharing, copying and closing. They share one path and a
 * probe that tries to open the file exclusively, which shows whether a mapping still holds it. The
 * probe fails as long as any object has the file open, so its place before or after a Close
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "FileFixture.h"
#include "tessak/CMemoryFile.h"
#include "tessak/platform/fileapi.h"

namespace {

using tessak::test::Contents;
using tessak::test::LengthOf;
using tessak::test::WriteFileBytes;

// GENERIC_READ is the top bit of a 32-bit value and does not fit a positive int, so the cast is
// written out. Without it the braces in the case table would reject the constant as narrowing.
constexpr int ReadWrite = static_cast<int>(GENERIC_READ | GENERIC_WRITE);
constexpr int ReadOnly = static_cast<int>(GENERIC_READ);
constexpr int ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

class MemoryFile : public testing::Test {
protected:
    // True when nothing holds the file any more: an opener that shares nothing gets in.
    bool Released() {
        // Share mode 0 conflicts with every handle still open on the file. OPEN_EXISTING makes a
        // missing file count as not released instead of creating it, and the handle is closed at
        // once so that the probe does not block later opens.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }

    // Must stay before path, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    tessak::test::ScratchDirectory dir;
    std::string path = dir / "mapped";
};

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits.
struct OpenCase {
    const char* name;
    std::optional<std::string> initial; // none: the file does not exist
    int size;
    int access;
    bool maps;
    long long lengthAfter; // -1: the file does not exist afterwards
};

class MemoryFileOpen : public MemoryFile, public testing::WithParamInterface<OpenCase> {};

TEST_P(MemoryFileOpen, MapsOrFailsAndLeavesTheFileAsItShould) {
    const OpenCase& c = GetParam();
    // An unset initial leaves the file missing, while a set one creates it even without bytes.
    if (c.initial) WriteFileBytes(path, *c.initial);
    CMemoryFile file;
    auto* view = static_cast<const char*>(file.Open(path.c_str(), c.size, c.access, ShareAll));
    EXPECT_EQ(view != nullptr, c.maps);
    if (view && c.initial) {
        // Only bytes that were in the file before can be compared. Size 4 on ten bytes compares 4,
        // size 100000 on "abcd" also compares 4, and size 0 compares everything.
        const std::size_t shown =
            c.size ? std::min<std::size_t>(c.size, c.initial->size()) : c.initial->size();
        EXPECT_EQ(std::string(view, shown), c.initial->substr(0, shown));
    }
    file.Close();
    EXPECT_EQ(LengthOf(path), c.lengthAfter);
    // Asked only for files that existed beforehand, since the probe also reports false for a
    // missing file.
    EXPECT_TRUE(!c.initial || Released());
}

INSTANTIATE_TEST_SUITE_P(
    CMemoryFile, MemoryFileOpen,
    testing::Values(OpenCase{"SizeZeroOnMissingCreatesNothing", std::nullopt, 0, ReadWrite, false,
                             -1},
                    OpenCase{"SizeZeroOnEmptyFails", "", 0, ReadWrite, false, 0},
                    OpenCase{"SizeZeroMapsTheWholeFile", "0123456789", 0, ReadOnly, true, 10},
                    OpenCase{"LargerSizeGrowsTheFile", "abcd", 100000, ReadWrite, true, 100000},
                    OpenCase{"SmallerSizeLeavesTheLength", "0123456789", 4, ReadWrite, true, 10},
                    OpenCase{"SizeOnMissingCreates", std::nullopt, 5000, ReadWrite, true, 5000},
                    OpenCase{"ReadOnlyLargerFails", "abcd", 10, ReadOnly, false, 4},
                    OpenCase{"WriteOnlyAccessFails", "abcd", 0, int(GENERIC_WRITE), false, 4},
                    OpenCase{"NegativeSizeOpensNothing", std::nullopt, -1, ReadWrite, false, -1}),
    [](const auto& info) { return info.param.name; });

// The whole of a file longer than its status can tell is not guessed at; a given size still maps
// its first bytes. The file is sparse, so it costs no disk space.
TEST_F(MemoryFile, AFileTooLongForItsStatusNeedsASize) {
    WriteFileBytes(path, "head");
    // 3 GiB is 3221225472 bytes, more than the 2147483647 an int can hold, so no size argument
    // could ask for all of it either.
    ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
    CMemoryFile file;
    EXPECT_EQ(file.Open(path.c_str(), 0, ReadOnly, ShareAll), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    auto* view = static_cast<const char*>(file.Open(path.c_str(), 4096, ReadOnly, ShareAll));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 4), "head");
}

TEST_F(MemoryFile, BytesWrittenThroughTheViewAreInTheFileAfterClose) {
    CMemoryFile file;
    auto* view = static_cast<char*>(file.Open(path.c_str(), 8, ReadWrite, 0));
    ASSERT_NE(view, nullptr);
    // Exactly the eight bytes of the mapping; the text's terminating zero would fall outside it.
    std::memcpy(view, "written!", 8);
    EXPECT_FALSE(Released());
    file.Close();
    EXPECT_TRUE(Released());
    EXPECT_EQ(Contents(path), "written!");
}

TEST_F(MemoryFile, AnEmptyPathMapsTheStoredFileAgain) {
    WriteFileBytes(path, "first");
    CMemoryFile file;
    ASSERT_NE(file.Open(path.c_str(), 0, ReadOnly, ShareAll), nullptr);
    file.Close();
    // The path from the first Open outlives the Close, and this call goes back to it.
    auto* view = static_cast<const char*>(file.Open("", 0, ReadOnly, ShareAll));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 5), "first");
}

TEST_F(MemoryFile, AFailedOpenLeavesItClosedWithTheNewPath) {
    WriteFileBytes(path, "old");
    const std::string later = dir / "later";
    CMemoryFile file;
    ASSERT_NE(file.Open(path.c_str(), 0, ReadWrite, 0), nullptr);
    EXPECT_EQ(file.Open(later.c_str(), 0, ReadWrite, 0), nullptr);
    // Read directly after the failed call, before another one can replace the error. The checks
    // below show that the failure still let go of the old file and kept the new path.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Released());
    WriteFileBytes(later, "later");
    auto* view = static_cast<const char*>(file.Open("", 0, ReadOnly, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 5), "later");
}

TEST_F(MemoryFile, OpeningAgainWritesBackAndReleasesTheOldFile) {
    const std::string other = dir / "other";
    CMemoryFile file;
    auto* view = static_cast<char*>(file.Open(path.c_str(), 3, ReadWrite, 0));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "one", 3);
    // There is no Close in between: this Open itself has to write back and release the first file.
    ASSERT_NE(file.Open(other.c_str(), 3, ReadWrite, 0), nullptr);
    EXPECT_EQ(Contents(path), "one");
    EXPECT_TRUE(Released());
}

TEST_F(MemoryFile, ShareModesApplyBetweenObjects) {
    CMemoryFile first, second;
    ASSERT_NE(first.Open(path.c_str(), 16, ReadWrite, FILE_SHARE_READ), nullptr);
    // A reader is let in beside the writer, a second writer is not.
    CMemoryFile reader;
    // A new opener must also share what the present holder uses. The writer is already there, so
    // the reader has to allow writing, which ShareAll does. It stays open to the end without
    // keeping out the second writer.
    EXPECT_NE(reader.Open(path.c_str(), 0, ReadOnly, ShareAll), nullptr);
    EXPECT_EQ(second.Open(path.c_str(), 0, ReadWrite, ShareAll), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    first.Close();
    EXPECT_NE(second.Open(path.c_str(), 0, ReadWrite, ShareAll), nullptr);
}

// Closing twice must not unmap a view that has since been mapped in the same place.
TEST_F(MemoryFile, ClosingTwiceReleasesOnlyOnce) {
    WriteFileBytes(path, "keep");
    const std::string other = dir / "other";
    WriteFileBytes(other, "next");
    // The optional allows the destructor to run in mid-test, as a further chance to release the
    // same view twice.
    std::optional<CMemoryFile> first;
    first.emplace();
    CMemoryFile second;
    ASSERT_NE(first->Open(path.c_str(), 0, ReadOnly, ShareAll), nullptr);
    first->Close();
    auto* view = static_cast<const char*>(second.Open(other.c_str(), 0, ReadOnly, ShareAll));
    ASSERT_NE(view, nullptr);
    first->Close();
    first.reset();
    EXPECT_EQ(std::string(view, 4), "next");
}

TEST_F(MemoryFile, ACopyOutlivesItsSourceAndReleasesOnce) {
    std::optional<CMemoryFile> source;
    source.emplace();
    auto* view = static_cast<char*>(source->Open(path.c_str(), 4, ReadWrite, 0));
    ASSERT_NE(view, nullptr);
    CMemoryFile copy(*source);
    CMemoryFile assigned;
    assigned = copy;
    // All three objects stand for one mapping, so the view stays valid after the source is
    // destroyed and after one copy is closed. Closing the last holder releases the file.
    source.reset();
    std::memcpy(view, "copy", 4);
    copy.Close();
    EXPECT_EQ(Contents(path), "copy");
    EXPECT_FALSE(Released());
    // Writes through the old pointer once more while only assigned holds the mapping, so "copy"
    // becomes "Copy" in the file.
    view[0] = 'C';
    assigned.Close();
    EXPECT_TRUE(Released());
    EXPECT_EQ(Contents(path), "Copy");
}

} // namespace

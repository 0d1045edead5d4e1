/*
 * Checks file mappings from creation to unmapping, using scratch files. A file handle gives a
 * mapping, the mapping gives views, and each stage limits the next: the handle's access decides
 * which protection is allowed, and the protection which views. Views stay usable after the mapping
 * and file handles are closed. A table covers how creating a mapping changes the file's length or
 * fails, and the other tests cover view addresses, offsets, copy-on-write and many threads at
 * once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "FileFixture.h"
#include "tessak/platform/fileapi.h"

namespace {

using tessak::test::Contents;
using tessak::test::LengthOf;
using tessak::test::WriteFileBytes;

class Mapping : public testing::Test {
protected:
    // Creates the file if it is missing, which the threaded test relies on because it writes
    // nothing beforehand. Sharing both ways keeps share modes out of these tests.
    HANDLE Open(DWORD access) {
        return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    tessak::test::ScratchDirectory dir;
    // Must stay below dir, since members are initialised in order of declaration and this one is
    // built from it.
    std::string path = dir / "mapped";
};

struct MappingCase {
    const char* name;
    const char* initial;
    DWORD access;
    DWORD protect;
    // The low half of the mapping's maximum size, the high half being passed as 0. A size of 0
    // asks for the file's present length.
    DWORD size;
    DWORD error; // ERROR_SUCCESS when the mapping is made
    // Checked for failing rows too, where the file must keep the length it had.
    long long lengthAfter;
};

class MappingRules : public Mapping, public testing::WithParamInterface<MappingCase> {};

TEST_P(MappingRules, MakeTheFileFitOrFail) {
    const MappingCase& c = GetParam();
    WriteFileBytes(path, c.initial);
    HANDLE file = Open(c.access);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // As no row expects 12345, a successful call must itself set ERROR_SUCCESS.
    SetLastError(12345);
    HANDLE mapping = CreateFileMappingA(file, nullptr, c.protect, 0, c.size, nullptr);
    EXPECT_EQ(mapping != nullptr, c.error == ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), c.error);
    if (mapping) {
        EXPECT_TRUE(CloseHandle(mapping));
    }
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(LengthOf(path), c.lengthAfter);
}

constexpr DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;

// The size is compared with the file's length. With 4 bytes and a size of 70000 a writable mapping
// lengthens the file to 70000; with 8 bytes and a size of 3 it stays at 8. A read-only mapping of
// 5 bytes over 4 cannot lengthen the file and fails. An empty file with size 0 leaves nothing to
// map.
INSTANTIATE_TEST_SUITE_P(CreateFileMapping, MappingRules,
                         testing::Values(MappingCase{"ReadOnlyWholeFile", "abcd", GENERIC_READ,
                                                     PAGE_READONLY, 0, ERROR_SUCCESS, 4},
                                         MappingCase{"ReadWriteLengthens", "abcd", ReadWrite,
                                                     PAGE_READWRITE, 70000, ERROR_SUCCESS, 70000},
                                         MappingCase{"ShorterLeavesLength", "abcdefgh", ReadWrite,
                                                     PAGE_READWRITE, 3, ERROR_SUCCESS, 8},
                                         MappingCase{"ReadOnlyLongerFails", "abcd", GENERIC_READ,
                                                     PAGE_READONLY, 5, ERROR_NOT_ENOUGH_MEMORY, 4},
                                         MappingCase{"EmptyWholeFileFails", "", ReadWrite,
                                                     PAGE_READWRITE, 0, ERROR_FILE_INVALID, 0},
                                         MappingCase{"ReadWriteNeedsWrite", "abcd", GENERIC_READ,
                                                     PAGE_READWRITE, 0, ERROR_ACCESS_DENIED, 4},
                                         MappingCase{"ReadOnlyNeedsRead", "abcd", GENERIC_WRITE,
                                                     PAGE_READONLY, 0, ERROR_ACCESS_DENIED, 4},
                                         MappingCase{"UnknownProtection", "abcd", ReadWrite, 0x40,
                                                     0, ERROR_INVALID_PARAMETER, 4}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Mapping, ViewWritesReachTheFileAndOutliveTheirHandles) {
    WriteFileBytes(path, "0123456789");
    HANDLE file = Open(GENERIC_READ | GENERIC_WRITE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A view keeps its mapping and file although their handles are closed first.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    // No view was made from this mapping, and its handle is closed, so it can no longer be used to
    // make one.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    file = Open(GENERIC_READ | GENERIC_WRITE);
    mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    // Replaces the bytes at index 2 and 3, so "0123456789" becomes "01ab456789", written after
    // both handles are gone.
    std::memcpy(view + 2, "ab", 2);
    // Flushing accepts an address inside the view, with 0 standing for the rest of it. Unmapping
    // below needs the exact start and refuses view + 1.
    EXPECT_TRUE(FlushViewOfFile(view + 3, 0));
    EXPECT_EQ(Contents(path), "01ab456789");
    EXPECT_FALSE(UnmapViewOfFile(view + 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The first unmap ended the view, so its old start is no longer a known address for unmapping
    // or flushing.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_FALSE(FlushViewOfFile(view, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST_F(Mapping, ViewAccessFollowsTheMapping) {
    // Two granules long, so that there is a valid offset other than 0 and an aligned offset
    // exactly at the end.
    WriteFileBytes(path, std::string(2 * FILE_MAP_GRANULARITY, 'x'));
    HANDLE file = Open(GENERIC_READ);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // The first two rows ask a read-only mapping for write access. Offset 100 is not a multiple of
    // the granularity. Offset 2 * FILE_MAP_GRANULARITY is aligned but leaves no bytes, and the
    // last row runs one byte past the end.
    struct {
        DWORD access;
        DWORD offset;
        SIZE_T bytes;
        DWORD error;
    } const cases[] = {
        {FILE_MAP_ALL_ACCESS, 0, 0, ERROR_ACCESS_DENIED},
        {FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {0, 0, 0, ERROR_INVALID_PARAMETER},
        {FILE_MAP_READ, 100, 0, ERROR_MAPPED_ALIGNMENT},
        {FILE_MAP_READ, 2 * FILE_MAP_GRANULARITY, 0, ERROR_ACCESS_DENIED},
        {FILE_MAP_READ, FILE_MAP_GRANULARITY, FILE_MAP_GRANULARITY + 1, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapViewOfFile(mapping, c.access, 0, c.offset, c.bytes), nullptr) << c.access;
        EXPECT_EQ(GetLastError(), c.error) << c.access << " at " << c.offset;
    }
    auto* second =
        static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, FILE_MAP_GRANULARITY, 0));
    ASSERT_NE(second, nullptr);
    // A size of 0 maps from the offset to the end, here one granule, so this is the last byte of
    // both the view and the file.
    EXPECT_EQ(second[FILE_MAP_GRANULARITY - 1], 'x');
    // A copy-on-write view may be changed without the file seeing it.
    auto* copy = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 4));
    ASSERT_NE(copy, nullptr);
    copy[0] = 'y';
    EXPECT_TRUE(UnmapViewOfFile(copy));
    EXPECT_TRUE(UnmapViewOfFile(second));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(Contents(path)[0], 'x');
}

// Threads mapping, writing, flushing and unmapping views of one mapping at once each keep to
// their own view, and every byte arrives.
TEST_F(Mapping, ViewsOfOneMappingServeManyThreadsAtOnce) {
    constexpr int Threads = 8;
    constexpr int Rounds = 50;
    HANDLE file = Open(GENERIC_READ | GENERIC_WRITE);
    // The file is still empty, so making the mapping lengthens it to eight granules, one for each
    // thread.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0,
                                        Threads * FILE_MAP_GRANULARITY, nullptr);
    ASSERT_NE(mapping, nullptr);
    // Each thread counts in its own element, so no lock is needed, and the vector is compared
    // after all threads have been joined.
    std::vector<int> failures(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The index is captured by value because the loop changes t while the threads run. The
        // rest outlives them and is captured by reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0,
                                                              t * FILE_MAP_GRANULARITY,
                                                              FILE_MAP_GRANULARITY));
                if (!view) {
                    ++failures[t];
                    continue;
                }
                // Thread 0 fills its granule with 'a' and thread 7 with 'h', so a write through
                // the wrong view would leave a foreign letter.
                std::memset(view, 'a' + t, FILE_MAP_GRANULARITY);
                // The flush address moves on by one byte each round, from 0 to 49, always inside
                // this thread's view.
                if (!FlushViewOfFile(view + round, 0) || !UnmapViewOfFile(view)) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(Threads, 0));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    const std::string contents = Contents(path);
    ASSERT_EQ(contents.size(), std::size_t{Threads} * FILE_MAP_GRANULARITY);
    // The first byte that differs from a thread's letter must be the first of the next granule:
    // for t = 0 that is index FILE_MAP_GRANULARITY. The last thread's letter runs to the end, so
    // the search finds nothing.
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(contents.find_first_not_of(char('a' + t), t * FILE_MAP_GRANULARITY),
                  t + 1 < Threads ? (t + 1) * std::size_t{FILE_MAP_GRANULARITY}
                                  : std::string::npos);
}

} // namespace

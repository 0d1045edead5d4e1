/*
 * Checks the ownership rules of a one-level array: what a copy, an assignment, a release and a
 * resize do to storage that is owned or borrowed. Each test sets up arrays over its own blocks or
 * over a local array, then compares data addresses, the ownership flag and the program-wide count
 * of live blocks. That count tells a freed block from one merely let go, so it is read right
 * before the step under test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "CountingAllocator.h"
#include "tessak/OwnedArray.h"

namespace {

using tessak::test::LiveBlocks;
using Array = OwnedArray<std::int32_t>;

void Fill(Array& array, std::int32_t count, std::int32_t first) {
    array.Resize(count);
    for (std::int32_t i = 0; i < count; ++i)
        array[i] = first + i;
}

TEST(OwnedArray, CopyIsOwningAndDeepWhetherOrNotTheSourceOwns) {
    std::int32_t outside[3] = {7, 8, 9};
    Array owning;
    Fill(owning, 3, 7);
    Array borrowing;
    borrowing.Borrow(outside, 3);
    // Both sources hold 7, 8, 9, so the same expectations serve for either kind of ownership.
    for (Array* source : {&owning, &borrowing}) {
        Array copy(*source);
        EXPECT_TRUE(copy.Owns());
        ASSERT_EQ(copy.Count(), 3);
        EXPECT_NE(copy.Data(), source->Data());
        copy[0] = 100;
        EXPECT_EQ((*source)[0], 7);
        EXPECT_EQ(copy[1], 8);
        EXPECT_EQ(copy[2], 9);
    }
}

// One target for an assignment from a source of three values. `keepsStorage` is the expected
// outcome and holds only where `targetCount` is 3 as well; `name` becomes part of the test's name.
struct AssignCase {
    const char* name;
    std::int32_t targetCount;
    bool targetOwns;
    bool keepsStorage;
};

class OwnedArrayAssignment : public testing::TestWithParam<AssignCase> {};

TEST_P(OwnedArrayAssignment, ReusesStorageOnlyForEqualCounts) {
    const AssignCase& c = GetParam();
    Array source;
    Fill(source, 3, 1);
    std::int32_t outside[5] = {-1, -1, -1, -1, -1};
    Array target;
    if (c.targetOwns)
        Fill(target, c.targetCount, -1);
    else
        target.Borrow(outside, c.targetCount);
    const std::int32_t* before = target.Data();
    // Read after source and target have their storage, so that a later difference comes from the
    // assignment alone.
    const long live = LiveBlocks();

    target = source;

    EXPECT_EQ(target.Data() == before, c.keepsStorage);
    // Kept storage keeps its flag, so a borrowing target goes on borrowing; replaced storage is
    // always owned.
    EXPECT_EQ(target.Owns(), c.targetOwns || !c.keepsStorage);
    ASSERT_EQ(target.Count(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(target[i], i + 1);
    // A replaced owned block is freed; borrowed storage is written only when it is kept.
    EXPECT_EQ(LiveBlocks(), live + (c.keepsStorage || c.targetOwns ? 0 : 1));
    EXPECT_EQ(outside[0], !c.targetOwns && c.keepsStorage ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(OwnedArray, OwnedArrayAssignment,
                         testing::Values(AssignCase{"EqualOwning", 3, true, true},
                                         AssignCase{"LongerOwning", 5, true, false},
                                         AssignCase{"EqualBorrowing", 3, false, true},
                                         AssignCase{"LongerBorrowing", 5, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST(OwnedArray, SelfAssignmentChangesNothing) {
    Array array;
    Fill(array, 3, 4);
    const std::int32_t* storage = array.Data();
    Array& alias = array;
    array = alias;
    EXPECT_EQ(array.Data(), storage);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array[2], 6);
}

TEST(OwnedArray, ReleaseFreesOnlyOwnedStorageAndKeepsTheFlag) {
    std::int32_t outside[2] = {1, 2};
    Array borrowing;
    borrowing.Borrow(outside, 2);
    Array owning;
    Fill(owning, 2, 0);
    // One block of `owning` is in this count, hence the live - 1 after its release; `borrowing`
    // adds none.
    const long live = LiveBlocks();
    borrowing.Release();
    EXPECT_EQ(LiveBlocks(), live);
    EXPECT_FALSE(borrowing.Owns());
    EXPECT_EQ(borrowing.Count(), 0);
    EXPECT_EQ(borrowing.Data(), nullptr);
    owning.Release();
    EXPECT_EQ(LiveBlocks(), live - 1);
    EXPECT_TRUE(owning.Owns());
    EXPECT_EQ(outside[1], 2);
}

TEST(OwnedArray, ResizeGivesFreshOwnedStorageAndAFailedOneChangesNothing) {
    std::int32_t outside[2] = {1, 2};
    Array array;
    array.Borrow(outside, 2);
    std::int32_t* storage = array.Resize(4);
    EXPECT_EQ(storage, array.Data());
    EXPECT_NE(storage, outside);
    EXPECT_TRUE(array.Owns());
    EXPECT_EQ(array.Count(), 4);
    // A count of zero is valid and leaves the array without storage, unlike the negative count
    // below, which throws.
    EXPECT_EQ(array.Resize(0), nullptr);
    EXPECT_EQ(array.Count(), 0);

    Fill(array, 2, 5);
    EXPECT_THROW(array.Resize(-1), CMemoryException*);
    {
        // Fails the first allocation made in this scope, the one for the eight elements. The scope
        // ends before the checks below, which expect the 5 and 6 from Fill still in place.
        tessak::test::ArmedAllocator failFirst(1);
        EXPECT_THROW(array.Resize(8), CMemoryException*);
    }
    ASSERT_EQ(array.Count(), 2);
    EXPECT_EQ(array[1], 6);
}

} // namespace

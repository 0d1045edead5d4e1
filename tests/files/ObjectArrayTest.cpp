/*
 * Checks how an array of arrays copies, assigns, borrows and releases, using inner arrays whose
 * values tell which element they came from. Made builds the outer arrays, and the tests then
 * compare storage addresses as well as values, since an equal value alone does not show whether
 * storage was reused or made anew. Count and Length are checked apart, because assignment goes by
 * the target's length.
 */
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "tessak/ObjectArray.h"
#include "tessak/OwnedArray.h"

namespace {

using Inner = OwnedArray<double>;
using Outer = ObjectArray<Inner>;

void FillInner(Inner& inner, std::int32_t count, double first) {
    inner.Resize(count);
    for (std::int32_t i = 0; i < count; ++i)
        inner[i] = first + i;
}

// An outer array whose element i holds counts[i] values starting at 10 * i.
Outer Made(std::initializer_list<std::int32_t> counts) {
    Outer outer;
    outer.Resize(static_cast<std::int32_t>(counts.size()));
    std::int32_t i = 0;
    // The comma runs FillInner before the increment, so {4, 0, 2} gives 0 to 3, then nothing, then
    // 20 and 21.
    for (std::int32_t count : counts)
        FillInner(outer[i], count, 10.0 * i), ++i;
    return outer;
}

TEST(ObjectArray, CopyBuildsEveryElementAnew) {
    const Outer source = Made({4, 0, 2});
    Outer copy(source);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Length(), 3);
    EXPECT_TRUE(copy.Owns());
    EXPECT_NE(copy.Data(), source.Data());
    EXPECT_NE(copy[0].Data(), source[0].Data());
    EXPECT_EQ(copy[0][3], 3.0);
    EXPECT_EQ(copy[1].Data(), nullptr);
    EXPECT_EQ(copy[2][1], 21.0);
}

TEST(ObjectArray, TargetWhoseLengthMatchesKeepsItsStorageAndCount) {
    const Outer source = Made({1, 1, 1});
    Outer target = Made({0, 0, 5});
    // Lowers the count to 2 while the length stays 3. The length therefore still matches the
    // source's, and the assignment below copies two elements and leaves the third with its five
    // values.
    ASSERT_TRUE(target.SetCount(2));
    const Inner* storage = target.Data();
    const double* untouched = target[2].Data();

    target = source;

    EXPECT_EQ(target.Data(), storage);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Length(), 3);
    EXPECT_EQ(target[1][0], 10.0);
    EXPECT_EQ(target[2].Data(), untouched);
    EXPECT_EQ(target[2].Count(), 5);
}

TEST(ObjectArray, TargetOfAnotherLengthIsRemadeToTheSourcesCount) {
    const Outer source = Made({2, 3});
    Outer target = Made({1, 1, 1});
    target = source;
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Length(), 2);
    EXPECT_EQ(target[1][2], 12.0);
}

TEST(ObjectArray, BorrowedElementsOfEqualLengthAreWrittenInPlace) {
    Inner outside[2];
    Outer target;
    target.Borrow(outside, 2);
    target = Made({1, 2});
    EXPECT_FALSE(target.Owns());
    EXPECT_EQ(target.Data(), outside);
    EXPECT_EQ(outside[1][1], 11.0);
    // The inner arrays in `outside` own blocks by now. An unchanged count after Release shows that
    // they were left alone along with the borrowed storage.
    const long live = tessak::test::LiveBlocks();
    target.Release();
    EXPECT_EQ(tessak::test::LiveBlocks(), live);
    EXPECT_FALSE(target.Owns());
    EXPECT_EQ(outside[1].Count(), 2);
}

TEST(ObjectArray, SelfAssignmentAndBadCountsChangeNothing) {
    Outer array = Made({2, 1});
    const Inner* storage = array.Data();
    Outer& alias = array;
    array = alias;
    EXPECT_EQ(array.Data(), storage);
    EXPECT_EQ(array[0][1], 1.0);
    // The length is 2, so a count of 3 has no element behind it.
    EXPECT_FALSE(array.SetCount(3));
    EXPECT_FALSE(array.SetCount(-1));
    EXPECT_EQ(array.Count(), 2);
}

} // namespace

/*
 * Runs one set of copy and assignment tests over seven value classes. For each class a Make
 * overload fills an object from a seed and an Of overload takes its contents apart into comparable
 * bytes and storage addresses, so the typed tests need to know nothing about the members. Equal
 * bytes show that the values arrived, and the addresses show whether storage was shared, kept or
 * replaced. The last tests fail each allocation of a copy construction in turn and compare the
 * logs of allocated and freed blocks. A member added to a class is covered only once its Make and
 * Of handle it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "tessak/ColorMap.h"
#include "tessak/FeatureFile.h"
#include "tessak/List.h"
#include "tessak/ListFile.h"
#include "tessak/RawFile.h"
#include "tessak/SignalProcessor.h"
#include "tessak/TimitPhnFile.h"

namespace {

// What an object holds, as bytes (plain members, then each array's count and elements), and
// where its arrays' storage lies.
struct Contents {
    std::string bytes;
    // One entry for each array in the order Of visits them, null for an array without storage, so
    // that index i means the same array in two objects of one shape.
    std::vector<const void*> storage;

    template <class V>
    void Value(const V& value) {
        // Members come in one at a time, which keeps the padding between them out of the
        // comparison.
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    template <class E>
    void Array(const OwnedArray<E>& array) {
        // The count goes in first, so that the same bytes divided differently among neighbouring
        // arrays do not compare equal.
        Value(array.Count());
        if (array.Count() > 0)
            bytes.append(reinterpret_cast<const char*>(array.Data()), array.Count() * sizeof(E));
        storage.push_back(array.Data());
    }
};

template <class E>
void Fill(OwnedArray<E>& array, std::int32_t count, int seed) {
    // Elements are filled and later compared as raw bytes, so a pattern that would not equal
    // itself as a number does no harm. The values wrap at 256: with seed 1 the bytes run 1, 2, up
    // to 255, then 0. A count of zero writes nothing.
    auto* bytes = reinterpret_cast<unsigned char*>(array.Resize(count));
    for (std::size_t i = 0; i < count * sizeof(E); ++i)
        bytes[i] = static_cast<unsigned char>(seed + i);
}

// Each value class with objects to copy: Make(seed) gives the same shape with other contents.
Contents Of(const List& o) {
    Contents c;
    c.Value(o.m_nFirst), c.Value(o.m_nLast), c.Value(o.m_nCount);
    return c;
}
void Make(List& o, int seed) {
    // The three agree with each other: seed 1 gives 1 to 6, which is six numbers.
    o.m_nFirst = seed, o.m_nLast = seed + 5, o.m_nCount = 6;
}

Contents Of(const ColorMap& o) {
    Contents c;
    c.Value(o.m_nScheme);
    return c;
}
void Make(ColorMap& o, int seed) {
    o.m_nScheme = static_cast<std::uint8_t>(seed);
}

Contents Of(const ListFile& o) {
    Contents c;
    c.Array(o.m_entries);
    return c;
}
void Make(ListFile& o, int seed) {
    Fill(o.m_entries, 3, seed);
}

Contents Of(const RawFile& o) {
    Contents c;
    c.Array(o.m_samples);
    return c;
}
void Make(RawFile& o, int seed) {
    Fill(o.m_samples, 5, seed);
}

Contents Of(const TimitPhnFile& o) {
    Contents c;
    c.Array(o.m_segments);
    return c;
}
void Make(TimitPhnFile& o, int seed) {
    Fill(o.m_segments, 2, seed);
}

Contents Of(const FeatureFile& o) {
    Contents c;
    c.Value(o.m_nDimension);
    c.Value(o.m_vectors.Count());
    // The outer array does not go through Array, because the bytes of its elements include the
    // inner arrays' own data addresses, which differ between a source and a correct copy. Its
    // count and address are taken here and each inner array is then taken on its own.
    c.storage.push_back(o.m_vectors.Data());
    for (std::int32_t i = 0; i < o.m_vectors.Count(); ++i)
        c.Array(o.m_vectors[i]);
    c.Array(o.m_mean);
    c.Array(o.m_variance);
    return c;
}
void Make(FeatureFile& o, int seed) {
    o.m_nDimension = 4;
    o.m_vectors.Resize(2);
    Fill(o.m_vectors[0], 4, seed);
    // An inner array without values, so that copies also meet the case that has no storage.
    Fill(o.m_vectors[1], 0, seed);
    Fill(o.m_mean, 4, seed + 1);
    Fill(o.m_variance, 4, seed + 2);
}

Contents Of(const SignalProcessor& o) {
    Contents c;
    c.Value(o.m_nSampleRate), c.Value(o.m_nFrameLength), c.Value(o.m_nFrameShift);
    c.Value(o.m_nOrder);
    c.Array(o.m_window), c.Array(o.m_frame);
    c.Value(o.m_filter), c.Value(o.m_nBands);
    c.Array(o.m_spectrum), c.Array(o.m_bandEnergies), c.Array(o.m_cepstrum);
    c.Value(o.m_nFrames);
    return c;
}
void Make(SignalProcessor& o, int seed) {
    o.m_nSampleRate = 8000 + seed, o.m_nFrameLength = 256, o.m_nFrameShift = 128, o.m_nOrder = 12;
    Fill(o.m_window, 256, seed), Fill(o.m_frame, 256, seed + 1);
    // Sets the filter byte by byte, any padding in it included, since Of compares it as one block.
    std::memset(&o.m_filter, seed, sizeof o.m_filter);
    o.m_nBands = 20;
    Fill(o.m_spectrum, 129, seed), Fill(o.m_bandEnergies, 20, seed), Fill(o.m_cepstrum, 13, seed);
    o.m_nFrames = seed;
}

template <class T>
class ValueClass : public testing::Test {};
using Classes =
    testing::Types<List, ColorMap, ListFile, RawFile, TimitPhnFile, FeatureFile, SignalProcessor>;
TYPED_TEST_SUITE(ValueClass, Classes);

TYPED_TEST(ValueClass, CopyHoldsTheSameInStorageOfItsOwn) {
    TypeParam source;
    Make(source, 1);
    const TypeParam copy(source);
    const Contents from = Of(source), to = Of(copy);
    EXPECT_EQ(to.bytes, from.bytes);
    for (std::size_t i = 0; i < from.storage.size(); ++i) {
        // Empty arrays are null on both sides, which is no sharing. Classes without arrays have no
        // entries, and the loop does not run.
        if (from.storage[i]) {
            EXPECT_NE(to.storage[i], from.storage[i]) << "array " << i;
        }
    }
}

TYPED_TEST(ValueClass, AssignmentOfTheSameShapeWritesIntoTheTargetsStorage) {
    TypeParam source, target;
    Make(source, 1);
    // Seed 50 gives the same counts but other bytes than seed 1, so equal bytes afterwards can
    // only come from the assignment.
    Make(target, 50);
    const std::vector<const void*> storage = Of(target).storage;
    target = source;
    EXPECT_EQ(Of(target).bytes, Of(source).bytes);
    EXPECT_EQ(Of(target).storage, storage);
}

TYPED_TEST(ValueClass, AssignmentToAnEmptyObjectCopiesEverything) {
    TypeParam source, target;
    Make(source, 3);
    target = source;
    EXPECT_EQ(Of(target).bytes, Of(source).bytes);
}

TYPED_TEST(ValueClass, SelfAssignmentChangesNothing) {
    TypeParam object;
    Make(object, 7);
    const Contents before = Of(object);
    TypeParam& alias = object;
    object = alias;
    EXPECT_EQ(Of(object).bytes, before.bytes);
    EXPECT_EQ(Of(object).storage, before.storage);
}

TEST(FeatureFile, CopyMakesInnerArraysOfFourAndNoValues) {
    FeatureFile source;
    Make(source, 1);
    const FeatureFile copy(source);
    ASSERT_EQ(copy.m_vectors.Count(), 2);
    EXPECT_EQ(copy.m_vectors[0].Count(), 4);
    EXPECT_NE(copy.m_vectors[0].Data(), nullptr);
    EXPECT_NE(copy.m_vectors[0].Data(), source.m_vectors[0].Data());
    EXPECT_EQ(copy.m_vectors[1].Count(), 0);
    EXPECT_EQ(copy.m_vectors[1].Data(), nullptr);
}

// A copy construction that runs out of memory at any one of its allocations releases what it
// built, latest first, and leaks nothing; the next allocation after the last one is not needed.
template <class T>
void ExpectEveryFailedAllocationReleased(int allocations) {
    T source;
    Make(source, 1);
    // The extra round, 5 for a class with 4 allocations, lets the copy succeed. It shows that the
    // expected number is not too low, and it checks the order of an ordinary destruction.
    for (int failing = 1; failing <= allocations + 1; ++failing) {
        tessak::test::AllocationLog log;
        // Reserved before arming and before the live count is read. Sixteen places are more than
        // the five allocations of the larger class, so CopyLog need not allocate.
        log.allocated.reserve(16), log.freed.reserve(16);
        const long live = tessak::test::LiveBlocks();
        bool threw = false;
        {
            tessak::test::ArmedAllocator allocator(failing);
            try {
                // A copy that succeeds is destroyed at the end of this try block, still armed, so
                // its frees reach the log too.
                T copy(source);
            } catch (CMemoryException* e) {
                threw = true;
                e->Delete();
            }
            allocator.CopyLog(log);
        }
        // Taken before the expectations and the vector below, which may allocate blocks of their
        // own.
        const long after = tessak::test::LiveBlocks();
        EXPECT_EQ(threw, failing <= allocations) << "failing allocation " << failing;
        EXPECT_EQ(after, live) << "failing allocation " << failing;
        // The failed allocation is not in the log. With failing 3, FeatureFile has logged the
        // outer block and then the inner one, so the frees must be the inner one and then the
        // outer.
        const std::vector<const void*> reversed(log.allocated.rbegin(), log.allocated.rend());
        EXPECT_EQ(log.freed, reversed) << "failing allocation " << failing;
    }
}

TEST(ValueClassCopy, FailingAllocationsLeakNothing) {
    // The outer array's storage, its inner array of 4 values (the empty one needs none), mean,
    // variance.
    ExpectEveryFailedAllocationReleased<FeatureFile>(4);
    // One allocation for each of its five arrays: window, frame, spectrum, band energies and
    // cepstrum.
    ExpectEveryFailedAllocationReleased<SignalProcessor>(5);
}

} // namespace

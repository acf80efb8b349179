/*
 * Exercises LabeledArray from growth and reservation through views, moves between allocators,
 * arrays that own nested arrays, and the routines pinned to one element size. Plain byte blocks of
 * several sizes serve as elements, so that contents can be compared bytewise. Leaks and double
 * releases show up through AllocatorHub_LabelStats: a test takes a snapshot for a label, runs the
 * operation and compares the difference in blocks or bytes. The arrays are released explicitly at
 * the end of a test, because a block left behind would stay in the counts of its label.
 */
#include "core/containers/labeled_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orrery {
namespace {

// Size should be a multiple of Align, as in the uses here (76 = 19 × 4). Otherwise sizeof would be
// rounded up and the padding would count as part of the element.
template <size_t Size, size_t Align>
struct alignas(Align) Element {
    unsigned char bytes[Size];
};

// Fills the whole object with the low byte of seed, so seeds that differ by 256 give equal
// elements. The tests keep their seeds small enough to stay distinct.
template <typename T>
T MakeElement(int seed) {
    T element;
    std::memset(&element, seed & 0xFF, sizeof element);
    return element;
}

template <typename T>
bool SameElement(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Labels 20 and 30 reach the same allocator; label 3 another one.
constexpr MemoryLabel kLabelA = 20;
constexpr MemoryLabel kLabelSameAllocator = 30;
constexpr MemoryLabel kLabelOtherAllocator = 3;

// The fixture holds no state; it only carries the element type. The list below runs each typed
// test for sizes from 1 to 264 bytes at alignments 1, 4 and 8, which catches arithmetic that holds
// for one element shape only.
template <typename T>
class LabeledArrayTest : public ::testing::Test {};

using ElementTypes = ::testing::Types<Element<1, 1>, Element<4, 4>, Element<12, 4>, Element<16, 8>,
                                      Element<24, 8>, Element<76, 4>, Element<120, 8>, Element<264, 8>>;
TYPED_TEST_SUITE(LabeledArrayTest, ElementTypes);

TYPED_TEST(LabeledArrayTest, DefaultArrayGrowsByDoublingFromOne) {
    LabeledArray<TypeParam> array;
    LabeledArray_Init(array, kLabelA);
    EXPECT_EQ(array.capacityWord, 1u);
    // Taken before the first push, so that the differences below count this array's storage and
    // not blocks already held under the label.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabelA);
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 9; ++i) {
        LabeledArray_PushBack(array, MakeElement<TypeParam>(i));
        capacities.push_back(array.Capacity());
        EXPECT_FALSE(array.IsBorrowed());
    }
    // A push reallocates only when the array is full: the third raises 2 to 4, the fifth 4 to 8,
    // the ninth 8 to 16.
    EXPECT_EQ(capacities, (std::vector<uint64_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(SameElement(array[i], MakeElement<TypeParam>(i)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data) % alignof(TypeParam), 0u);
    const MemoryLabelStats during = AllocatorHub_LabelStats(kLabelA);
    // Five growth steps leave a single block, so each outgrown block was given back. Its size
    // follows the capacity 16 and not the count 9: for 12-byte elements that is 192 bytes.
    EXPECT_EQ(during.blocks - before.blocks, 1);
    EXPECT_EQ(during.bytes - before.bytes, static_cast<int64_t>(16 * sizeof(TypeParam)));
    LabeledArray_FreeAndReset(array);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks);
    EXPECT_EQ(array.capacityWord, 1u);
    EXPECT_EQ(array.label, kLabelA);
}

TYPED_TEST(LabeledArrayTest, ReserveDoublesUnlessExact) {
    for (bool exact : {false, true}) {
        LabeledArray<TypeParam> array;
        LabeledArray_Init(array, kLabelA);
        LabeledArray_SetCapacity(array, 10);
        // Twelve exceeds the capacity 10, so storage must grow. Without the exact flag the larger
        // of 12 and 2 × 10 is taken, hence 20.
        LabeledArray_Reserve(array, 12, exact);
        EXPECT_EQ(array.Capacity(), exact ? 12u : 20u);
        LabeledArray_Resize(array, 30);
        EXPECT_EQ(array.Capacity(), 30u);  // resize raises to exactly n
        EXPECT_EQ(array.count, 30u);
        // Passing false selects doubling: 31 is less than 2 × 30, so the capacity becomes 60.
        LabeledArray_Resize(array, 31, false);
        EXPECT_EQ(array.Capacity(), 60u);
        LabeledArray_FreeAndReset(array);
    }
}

TYPED_TEST(LabeledArrayTest, ViewNeverFreesItsLenderAndGrowsIntoOwnStorage) {
    TypeParam lender[3] = {MakeElement<TypeParam>(1), MakeElement<TypeParam>(2), MakeElement<TypeParam>(3)};
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabelA);

    LabeledArray<TypeParam> view;
    LabeledArray_Init(view, kLabelA);
    LabeledArray_AssignView(view, lender, lender + 3);
    // Three borrowed elements give 2 × 3 + 1 = 7; the set low bit is what keeps the release
    // routines away from the lender's memory.
    EXPECT_EQ(view.capacityWord, 7u);
    LabeledArray_Free(view);  // frees nothing
    EXPECT_EQ(view.data, lender);

    // Writing within the capacity goes to the lender's buffer.
    const TypeParam replacement[2] = {MakeElement<TypeParam>(8), MakeElement<TypeParam>(9)};
    LabeledArray_AssignRange(view, replacement, replacement + 2);
    EXPECT_EQ(view.data, lender);
    EXPECT_TRUE(SameElement(lender[0], replacement[0]));
    // Raising the count back to 3 stays within the capacity and leaves the third element's bytes
    // alone, so the lender's old value 3 shows again. It also fills the view, which forces the
    // next push to grow.
    LabeledArray_Resize(view, 3);

    // The view is full at 3, so the push allocates room for 6, copies the lender's three elements
    // and clears the borrowed bit. From here on, writes no longer reach the lender.
    LabeledArray_PushBack(view, MakeElement<TypeParam>(4));
    EXPECT_NE(view.data, lender);
    EXPECT_FALSE(view.IsBorrowed());
    EXPECT_EQ(view.Capacity(), 6u);
    EXPECT_TRUE(SameElement(view[0], MakeElement<TypeParam>(8)));
    EXPECT_TRUE(SameElement(view[2], MakeElement<TypeParam>(3)));
    EXPECT_TRUE(SameElement(lender[2], MakeElement<TypeParam>(3)));
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks + 1);

    LabeledArray_AssignView(view, lender, lender + 3);  // releases the owned copy
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks);
    LabeledArray_FreeAndReset(view);
    EXPECT_EQ(view.data, nullptr);
    // The 9 written through the view earlier is still there: neither the growth nor the release
    // undid or touched the lender's data.
    EXPECT_TRUE(SameElement(lender[1], MakeElement<TypeParam>(9)));
}

TYPED_TEST(LabeledArrayTest, MoveAssignStealsCopiesOrViewsByAllocator) {
    // Returns an array whose storage the caller must release or move on. Elements are seeded from
    // 1, so element i compares equal to MakeElement(i + 1).
    auto filled = [](MemoryLabel label, int n) {
        LabeledArray<TypeParam> array;
        LabeledArray_Init(array, label);
        for (int i = 0; i < n; ++i) LabeledArray_PushBack(array, MakeElement<TypeParam>(i + 1));
        return array;
    };
    // A moved-from array must be back in the empty state, with capacity word 1, whichever way the
    // move went. Otherwise two arrays could release one block.
    auto expectSourceEmpty = [](const LabeledArray<TypeParam>& source) {
        EXPECT_EQ(source.data, nullptr);
        EXPECT_EQ(source.count, 0u);
        EXPECT_EQ(source.capacityWord, 1u);
    };

    {  // Same allocator: the storage changes hands, labels stay.
        LabeledArray<TypeParam> source = filled(kLabelSameAllocator, 3);
        LabeledArray<TypeParam> destination = filled(kLabelA, 5);
        TypeParam* storage = source.data;
        // Stealing works although the labels differ, because both reach one allocator: the block
        // can later be released under the destination's label.
        LabeledArray_MoveAssign(destination, source);
        EXPECT_EQ(destination.data, storage);
        EXPECT_EQ(destination.count, 3u);
        EXPECT_EQ(destination.label, kLabelA);
        EXPECT_EQ(source.label, kLabelSameAllocator);
        expectSourceEmpty(source);
        LabeledArray_FreeAndReset(destination);
    }
    {  // Different allocators: copied, capacity at least the source's.
        LabeledArray<TypeParam> source = filled(kLabelOtherAllocator, 5);  // capacity 8
        LabeledArray<TypeParam> destination = filled(kLabelA, 1);
        // Taken after the source is filled, so the drop of one block measured below is the
        // source's storage being released by the move.
        const MemoryLabelStats otherBefore = AllocatorHub_LabelStats(kLabelOtherAllocator);
        TypeParam* storage = source.data;
        LabeledArray_MoveAssign(destination, source);
        EXPECT_NE(destination.data, storage);
        EXPECT_EQ(destination.label, kLabelA);
        // Five pushes took the source to capacity 8, and the destination takes over that capacity
        // and not just the count 5.
        EXPECT_EQ(destination.Capacity(), 8u);
        ASSERT_EQ(destination.count, 5u);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(SameElement(destination[i], MakeElement<TypeParam>(i + 1)));
        EXPECT_EQ(AllocatorHub_LabelStats(kLabelOtherAllocator).blocks, otherBefore.blocks - 1);
        expectSourceEmpty(source);
        LabeledArray_FreeAndReset(destination);
    }
    {  // A borrowed source: the destination views the same memory.
        TypeParam lender[2] = {MakeElement<TypeParam>(5), MakeElement<TypeParam>(6)};
        LabeledArray<TypeParam> source;
        LabeledArray_AssignView(source, lender, lender + 2);
        LabeledArray<TypeParam> destination = filled(kLabelOtherAllocator, 2);
        // The allocators differ, yet nothing is copied: neither side owns the lender's memory, so
        // no block would be released through the wrong allocator. The lender must outlive the
        // destination, which now points at it.
        LabeledArray_MoveAssign(destination, source);
        EXPECT_EQ(destination.data, lender);
        EXPECT_TRUE(destination.IsBorrowed());
        EXPECT_EQ(destination.count, 2u);
        expectSourceEmpty(source);
        LabeledArray_MoveAssign(destination, destination);  // self: nothing
        EXPECT_EQ(destination.data, lender);
    }
}

TEST(LabeledArrayConstructTest, SizedAndFilledConstruction) {
    LabeledArray<uint32_t> filled;
    LabeledArray_ConstructFilled(filled, 4, 0xDEADBEEFu, kLabelA);
    EXPECT_EQ(filled.count, 4u);
    // Four elements in owned storage: 4 × 2 with the low bit clear.
    EXPECT_EQ(filled.capacityWord, 8u);
    for (uint32_t v : filled) EXPECT_EQ(v, 0xDEADBEEFu);
    LabeledArray_FreeAndReset(filled);

    LabeledArray<uint64_t> sizedEmpty;
    LabeledArray_ConstructSized(sizedEmpty, 0, kLabelA);
    EXPECT_EQ(sizedEmpty.data, nullptr);
    EXPECT_EQ(sizedEmpty.label, kLabelA);
    EXPECT_EQ(sizedEmpty.count, 0u);
    // Sized construction with 0 elements gives capacity word 0, owned with no room, whereas
    // LabeledArray_Init leaves 1, the borrowed form of the same empty capacity. Code must not take
    // either word alone as the test for an empty array.
    EXPECT_EQ(sizedEmpty.capacityWord, 0u);
    LabeledArray_PushBack(sizedEmpty, uint64_t{7});  // owned with capacity 0 grows like any other
    EXPECT_EQ(sizedEmpty.Capacity(), 1u);
    LabeledArray_FreeAndReset(sizedEmpty);

    EXPECT_EQ(LabeledArray_AllocateElements<uint16_t>(kLabelA, 0), nullptr);
    uint16_t* block = LabeledArray_AllocateElements<uint16_t>(kLabelA, 3);
    // Three 2-byte elements take exactly 6 bytes. The block belongs to no array, so it is released
    // by hand under the label it was allocated with.
    EXPECT_EQ(AllocatorHub_BlockSize(block), 6u);
    MemoryLabel_Release(block, kLabelA, __FILE__, __LINE__);

    auto* zeroed = static_cast<Element<40, 8>*>(nullptr);
    LabeledArray<Element<40, 8>> records;
    LabeledArray_Init(records, kLabelA);
    // A first record of non-zero bytes makes the next check sharper: the emplaced slot must be
    // zeroed itself and must not repeat its neighbour.
    LabeledArray_PushBack(records, MakeElement<Element<40, 8>>(0x77));
    zeroed = LabeledArray_EmplaceBack(records);
    EXPECT_TRUE(SameElement(*zeroed, MakeElement<Element<40, 8>>(0)));
    EXPECT_EQ(zeroed, &records[1]);
    LabeledArray_FreeAndReset(records);
}

TEST(LabeledArrayConstructTest, ElementCountsPastTheAddressSpaceEndTheProcess) {
    LabeledArray<uint64_t> array;
    LabeledArray_Init(array, 44);
    // 2^62 elements of 8 bytes need 2^65 bytes, which wraps to 0 in 64 bits. The size must be
    // caught before the multiplication result is used, or a tiny block would pass for a huge one.
    EXPECT_DEATH(LabeledArray_Resize(array, uint64_t{1} << 62), "Out of memory.*memory label 44");
    // The death assertions run their statement in a child process, so the array here is still
    // empty and needs no release.
    EXPECT_DEATH(LabeledArray_Reserve(array, UINT64_MAX / 2, true), "memory label 44");
}

// Where the expensive checks are built in (the asan preset), a broken
// invariant ends the process naming what probably happened.
TEST(LabeledArrayExpensiveChecks, BrokenInvariantsNameTheLikelyCause) {
    // Without the checks these statements would not stop with a message, and they would touch
    // memory outside the array's bounds, so the test is skipped.
    if (!kExpensiveChecks) GTEST_SKIP() << "built without ORRERY_EXPENSIVE_CHECKS";
    LabeledArray<int> array;
    LabeledArray_Init(array, 44);
    LabeledArray_PushBack(array, 1);
    LabeledArray_PushBack(array, 2);
    // The count is 2, so index 2 is the first one past the end.
    EXPECT_DEATH((void)array[2], "the element was likely erased");
    EXPECT_DEATH(LabeledArray_SetCapacity(array, 1), "count was likely not lowered first");
    LabeledArray_Free(array);  // count and capacity word stay
    // With the count at 0 and the stale capacity still 2, the push sees room and would not
    // allocate. Only the check can notice that the storage behind that capacity is gone.
    array.count = 0;
    EXPECT_DEATH(LabeledArray_PushBack(array, 3), "released by LabeledArray_Free");
    LabeledArray_FreeAndReset(array);
}

TEST(LabeledArrayOfArraysTest, ResizeReleasesDroppedArraysAndAddsEmptyOnesWithTheOuterLabel) {
    constexpr MemoryLabel kInner = 50;
    LabeledArray<LabeledArray<int>> outer;
    LabeledArrayArray_ConstructEmpty(outer, 2, kInner);
    EXPECT_EQ(outer[1].label, kInner);
    EXPECT_EQ(outer[1].capacityWord, 1u);
    // The outer storage is already counted here, as it lives under the same label as the inner
    // arrays. The two pushes below add one block each.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kInner);
    for (int i = 0; i < 2; ++i) LabeledArray_PushBack(outer[i], i);
    LabeledArrayOfArrays_Resize(outer, 5);
    EXPECT_EQ(outer.count, 5u);
    EXPECT_EQ(outer[4].data, nullptr);
    EXPECT_EQ(outer[4].label, kInner);
    // Shrinking from 5 to 1 drops four arrays, of which only outer[1] had storage. The two inner
    // blocks become one, hence before + 1.
    LabeledArrayOfArrays_Resize(outer, 1);
    EXPECT_EQ(AllocatorHub_LabelStats(kInner).blocks, before.blocks + 1);  // outer[0]'s storage is left
    OwningArray_Reset(outer);
    EXPECT_EQ(AllocatorHub_LabelStats(kInner).blocks, before.blocks - 1);  // the outer storage too

    LabeledArray<LabeledArray<int>> sizedEmpty;
    LabeledArrayArray_ConstructEmpty(sizedEmpty, 0, kInner);
    EXPECT_EQ(sizedEmpty.capacityWord, 0u);
}

// Arrays whose elements own storage, with nested arrays as the owning element.
class OwningArrayTest : public ::testing::Test {
protected:
    // Builds one inner array {first, first + 1} for each value. An emplaced slot has no usable
    // label yet, so it is initialised before its first push. For n values this holds n + 1 blocks
    // under the label, the outer storage included.
    static LabeledArray<LabeledArray<int>> Make(MemoryLabel label, std::initializer_list<int> firsts) {
        LabeledArray<LabeledArray<int>> array;
        LabeledArray_Init(array, label);
        for (int first : firsts) {
            LabeledArray<int>* element = LabeledArray_EmplaceBack(array);
            LabeledArray_Init(*element, label);
            LabeledArray_PushBack(*element, first);
            LabeledArray_PushBack(*element, first + 1);
        }
        return array;
    }
    // An empty inner array is reported as -1, so a lost element fails the comparison without an
    // out-of-range read.
    static std::vector<int> Firsts(const LabeledArray<LabeledArray<int>>& array) {
        std::vector<int> firsts;
        for (const LabeledArray<int>& element : array) firsts.push_back(element.count ? element[0] : -1);
        return firsts;
    }
};

TEST_F(OwningArrayTest, MoveBetweenAllocatorsCopiesElementsUnderTheDestinationLabel) {
    auto source = Make(kLabelOtherAllocator, {10, 20});
    auto destination = Make(kLabelA, {1});
    const MemoryLabelStats otherBefore = AllocatorHub_LabelStats(kLabelOtherAllocator);
    // Across allocators the inner storage has to be copied too: taking over the outer bytes alone
    // would leave inner blocks of one allocator under labels of another. The source then gives
    // back three blocks, two inner and one outer.
    OwningArray_MoveAssign(destination, source);
    EXPECT_EQ(Firsts(destination), (std::vector<int>{10, 20}));
    EXPECT_EQ(destination[1].label, kLabelA);
    EXPECT_EQ(destination[1][1], 21);
    // The source's elements and storage are all released.
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelOtherAllocator).blocks, otherBefore.blocks - 3);
    EXPECT_EQ(source.capacityWord, 1u);
    OwningArray_Reset(destination);
}

TEST_F(OwningArrayTest, ViewsDestroyNoElement) {
    auto lender = Make(kLabelA, {1, 2});
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabelA);
    LabeledArray<LabeledArray<int>> view;
    LabeledArray_AssignView(view, lender.data, lender.data + lender.count);
    OwningArray_Destroy(view);
    OwningArray_Clear(view);
    EXPECT_EQ(view.capacityWord, 1u);
    // Clearing has put the view back to the empty state, so it must borrow again before the reset
    // can be tried on a view with elements.
    LabeledArray_AssignView(view, lender.data, lender.data + lender.count);
    OwningArray_Reset(view);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks);
    // Reading the lender's inner arrays shows that their storage is intact, which the unchanged
    // block count alone would not prove.
    EXPECT_EQ(Firsts(lender), (std::vector<int>{1, 2}));
    OwningArray_Reset(lender);
}

TEST_F(OwningArrayTest, AssigningIntoAViewLeavesTheLendersElementsAlone) {
    auto lender = Make(kLabelA, {1, 2, 3});
    auto source = Make(kLabelA, {7, 8});
    LabeledArray<LabeledArray<int>> view;
    LabeledArray_AssignView(view, lender.data, lender.data + lender.count);
    // The view has room for the two copies; they still go into owned storage.
    OwningArray_AssignRange(view, source.begin(), source.end());
    // Unlike LabeledArray_AssignRange, which writes into a view with room, the owning form must
    // leave the view. Overwriting the lender's elements in place would destroy or lose inner
    // storage that the lender still owns.
    EXPECT_FALSE(view.IsBorrowed());
    EXPECT_NE(view.data, lender.data);
    EXPECT_EQ(Firsts(view), (std::vector<int>{7, 8}));
    EXPECT_EQ(Firsts(lender), (std::vector<int>{1, 2, 3}));
    OwningArray_Reset(view);
    OwningArray_Reset(source);
    OwningArray_Reset(lender);
}

TEST_F(OwningArrayTest, EraseAndAssignFromTheArraysOwnRange) {
    auto array = Make(kLabelA, {1, 2, 3, 4});
    // Removes the elements at 1 and 2. The result points to the element that followed the range,
    // now at index 1, so a loop can go on from there.
    LabeledArray<int>* next = OwningArray_EraseRange(array, array.begin() + 1, array.begin() + 3);
    EXPECT_EQ(next, array.begin() + 1);
    EXPECT_EQ(Firsts(array), (std::vector<int>{1, 4}));

    // Assigning a part of itself must not read elements it already destroyed.
    OwningArray_AssignRange(array, array.begin() + 1, array.end());
    EXPECT_EQ(Firsts(array), (std::vector<int>{4}));
    // The survivor is the inner array {4, 5}. Checking its second value shows that its contents
    // came through the self-assignment, and not just its first value.
    EXPECT_EQ(array[0][1], 5);
    OwningArray_AssignRange(array, array.begin(), array.end());
    EXPECT_EQ(Firsts(array), (std::vector<int>{4}));

    auto other = Make(kLabelOtherAllocator, {7, 8, 9});
    OwningArray_AssignRange(array, other.begin(), other.end());
    EXPECT_EQ(Firsts(array), (std::vector<int>{7, 8, 9}));
    // The copies take the label of the receiving array, not the source's label 3, so the reset
    // below releases them through the right allocator.
    EXPECT_EQ(array[2].label, kLabelA);
    OwningArray_Reset(other);
    OwningArray_Reset(array);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(LabeledArrayRenderHelpersTest, CopyConstructAssignBytesAndHolderFree) {
    LabeledArray<int32_t> source;
    LabeledArray_Init(source, 77);
    for (int32_t v : {4, 5, 6}) LabeledArray_PushBack(source, v);
    LabeledArray<int32_t> copy;
    LabeledArray_CopyConstruct4(copy, source);
    EXPECT_EQ(copy.label, 77);
    ASSERT_EQ(copy.count, 3u);
    // Separate storage matters because both arrays are released at the end; a shared block would
    // be released twice.
    EXPECT_NE(copy.data, source.data);
    EXPECT_EQ(copy[2], 6);

    LabeledArray<uint8_t> bytes;
    const uint8_t text[5] = {1, 2, 3, 4, 5};
    LabeledArray_AssignBytes(bytes, text, text + 5);
    EXPECT_EQ(bytes.count, 5u);
    EXPECT_EQ(bytes.Capacity(), 5u);  // exact reserve
    EXPECT_EQ(bytes[4], 5);

    // The array object itself lives on the heap here, under the label later given to the holder's
    // release. It is constructed in place before the copy writes to it.
    auto* held = static_cast<LabeledArray<int32_t>*>(MemoryLabel_Allocate(
        sizeof(LabeledArray<int32_t>), alignof(LabeledArray<int32_t>), 77, __FILE__, __LINE__));
    new (held) LabeledArray<int32_t>();
    LabeledArray_CopyConstruct4(*held, source);
    // Takes the address of the pointer so that it can set it to null, which makes the repeated
    // call below find nothing to release.
    LabeledArrayHolder_Free(&held, 77);
    EXPECT_EQ(held, nullptr);
    LabeledArrayHolder_Free(&held, 77);  // a null holder is left alone

    LabeledArray_FreeAndReset(source);
    LabeledArray_FreeAndReset(copy);
    LabeledArray_FreeAndReset(bytes);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

using Element128 = Element<128, 8>;
using Element12 = Element<12, 4>;

TEST(LabeledArraySizedFormsTest, SetCapacity128CopiesABorrowedBlockAndReallocatesAnOwnedOne) {
    Element128 lender[2] = {MakeElement<Element128>(1), MakeElement<Element128>(2)};
    const Element128 lenderBefore[2] = {lender[0], lender[1]};
    LabeledArray<Element128> array;
    LabeledArray_Init(array, kLabelA);
    LabeledArray_AssignView(array, lender, lender + 2);
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabelA);

    LabeledArray_SetCapacity128(array, 4);
    EXPECT_NE(array.data, lender);
    // Capacity 4 without the borrowed bit gives 8, and 4 × 128 gives the 512 bytes. Only the first
    // 256 bytes, two elements, hold copied data, so the comparison stops there.
    EXPECT_EQ(array.capacityWord, 8u);
    EXPECT_EQ(AllocatorHub_BlockSize(array.data), 512u);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks + 1);
    EXPECT_EQ(std::memcmp(array.data, lender, 256), 0);
    EXPECT_EQ(std::memcmp(lender, lenderBefore, sizeof lender), 0);

    // Owned now: the block is resized in place of a second one.
    LabeledArray_SetCapacity128_Fwd(array, 6);
    EXPECT_EQ(array.capacityWord, 12u);
    EXPECT_EQ(AllocatorHub_BlockSize(array.data), 768u);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks + 1);
    EXPECT_TRUE(SameElement(array.data[1], lender[1]));
    LabeledArray_FreeAndReset(array);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, before.blocks);
}

TEST(LabeledArraySizedFormsTest, GrowDouble128TakesTheCapacityWordWithoutItsBorrowedBit) {
    struct Case {
        uint64_t capacityWord;
        uint64_t expectedCapacity;
    };
    Element128 lender[4] = {};
    // The new capacity is the word with its low bit cleared, or 1 when that is 0. Words 8 and 9
    // both describe capacity 4, owned and borrowed, and both grow to 8; words 0 and 1 grow to 1.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{8, 8}, Case{9, 8}}) {
        LabeledArray<Element128> array;
        LabeledArray_Init(array, kLabelA);
        if (c.capacityWord & 1) {
            // A borrowed word needs a lender behind it. The count of 0 means growth has no
            // elements to copy, so only the capacity arithmetic is tested.
            array.data = lender;
            array.count = 0;
        } else if (c.capacityWord != 0) {
            LabeledArray_SetCapacity(array, c.capacityWord / 2);
        }
        // For an owned array this rewrites the word that setting the capacity already produced;
        // for the borrowed cases it is what marks the storage as the lender's.
        array.capacityWord = c.capacityWord;
        LabeledArray_GrowDouble128(array);
        EXPECT_EQ(array.Capacity(), c.expectedCapacity) << "capacity word " << c.capacityWord;
        EXPECT_FALSE(array.IsBorrowed());
        LabeledArray_FreeAndReset(array);
    }
}

TEST(LabeledArraySizedFormsTest, AssignRange12ReservesOnlyPastTheCapacity) {
    const Element12 source[3] = {MakeElement<Element12>(4), MakeElement<Element12>(5), MakeElement<Element12>(6)};
    LabeledArray<Element12> array;
    LabeledArray_Init(array, kLabelA);
    LabeledArray_AssignRange12(array, source, source);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.data, nullptr);  // nothing reserved

    LabeledArray_AssignRange12(array, source, source + 3);
    Element12* storage = array.data;
    EXPECT_EQ(array.Capacity(), 3u);
    // Two elements fit the capacity 3, so the block is reused and only the count drops.
    LabeledArray_AssignRange12(array, source + 1, source + 3);
    EXPECT_EQ(array.data, storage);
    EXPECT_EQ(array.count, 2u);
    EXPECT_TRUE(SameElement(array[0], source[1]));
    LabeledArray_FreeAndReset(array);

    Element12 lender[2] = {};
    LabeledArray<Element12> view;
    LabeledArray_Init(view, kLabelA);
    LabeledArray_InitView12(view, lender, 2);
    EXPECT_EQ(view.end(), lender + 2);
    // A view of two elements: 2 × 2 + 1. It owns nothing, so it is not released.
    EXPECT_EQ(view.capacityWord, 5u);
}

}  // namespace
}  // namespace orrery

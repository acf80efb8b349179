/*
 * Checks who owns storage after the array and text routines run, as well as the values they leave.
 * Moves are tried across allocators, from a borrowed view, within one allocator and onto the same
 * array. Ownership is judged by allocator block counts, by comparing data pointers and by reading
 * the lender's data afterwards. Arrays and texts here are released by explicit calls, so each test
 * ends by clearing what it still owns, and lent records are destroyed by the test that lent them.
 */
#include "scripting/bridge_containers.h"

#include <gtest/gtest.h>

#include <string>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabelA = 75;

// The returned record may own heap text under the given label, so whoever receives it must see
// that the text is destroyed once.
MarshalTestRecord Record(const std::string& text, int32_t number, float value, MemoryLabel label) {
    MarshalTestRecord record{};
    ShortString_InitWithLabel(record.text, label);
    ShortString_Assign(record.text, text.data(), text.size());
    record.number = number;
    record.value = value;
    return record;
}

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

// Two labels served by different allocators.
MemoryLabel OtherAllocatorLabel() {
    LabelledAllocator* hub = LabelledAllocator_Instance();
    // Takes the first candidate whose allocator differs from that of kLabelA, so the test does not
    // depend on how labels are mapped.
    for (MemoryLabel label : {3, 2, 4, 5, 6, 7}) {
        if (AllocatorHub_GetAllocatorForLabel(hub, label) != AllocatorHub_GetAllocatorForLabel(hub, kLabelA))
            return label;
    }
    // Zero stands for no such label; the caller's assertion then stops the test.
    return 0;
}

TEST(BridgeContainersTest, RecordArrayMoveAcrossAllocatorsTakesTheTexts) {
    const MemoryLabel other = OtherAllocatorLabel();
    ASSERT_NE(other, 0);
    LabeledArray<MarshalTestRecord> source;
    LabeledArray_Init(source, other);
    // One short and one 50-character text, so that inline bytes and a heap pointer both go through
    // the move.
    LabeledArray_PushBack(source, Record("short", 1, 2.0f, other));
    LabeledArray_PushBack(source, Record(std::string(50, 'x'), 2, 3.0f, other));  // heap text
    LabeledArray<MarshalTestRecord> destination;
    LabeledArray_Init(destination, kLabelA);
    LabeledArray_PushBack(destination, Record(std::string(40, 'y'), 9, 9.0f, kLabelA));
    // Adding both labels' counts means a block is tracked whichever of the two it is charged to.
    const int64_t before = AllocatorHub_LabelStats(kLabelA).blocks + AllocatorHub_LabelStats(other).blocks;

    MarshalTestRecordArray_MoveAssign(&destination, &source);
    EXPECT_EQ(destination.label, kLabelA);
    ASSERT_EQ(destination.count, 2u);
    EXPECT_EQ(Text(destination[0].text), "short");
    EXPECT_EQ(Text(destination[1].text), std::string(50, 'x'));
    EXPECT_EQ(destination[1].number, 2);
    EXPECT_EQ(destination[1].value, 3.0f);
    EXPECT_EQ(source.data, nullptr);
    EXPECT_EQ(source.count, 0u);
    EXPECT_EQ(source.capacityWord, 1u);
    // Old destination text and the source storage freed; the heap text moved, not copied.
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks + AllocatorHub_LabelStats(other).blocks,
              before - 2 + 0);
    ShortStringArray_Clear48(&destination);
    EXPECT_EQ(destination.data, nullptr);
    EXPECT_EQ(destination.capacityWord, 1u);
}

TEST(BridgeContainersTest, RecordArrayMoveFromBorrowedAndSameAllocator) {
    // These records live on the stack, so an attempt to free them as array storage would be an
    // error.
    MarshalTestRecord lent[2] = {Record("a", 1, 1, kLabelA), Record("b", 2, 2, kLabelA)};
    LabeledArray<MarshalTestRecord> view;
    LabeledArray_Init(view, 1);
    LabeledArray_AssignView(view, lent, lent + 2);
    LabeledArray<MarshalTestRecord> destination;
    LabeledArray_Init(destination, kLabelA);
    // The 40-character text gives the destination something of its own to destroy before it
    // borrows.
    LabeledArray_PushBack(destination, Record(std::string(40, 'q'), 0, 0, kLabelA));
    MarshalTestRecordArray_MoveAssign(&destination, &view);
    EXPECT_EQ(destination.data, lent);
    EXPECT_TRUE(destination.IsBorrowed());
    // Two lent elements give 2 * 2 + 1 = 5: capacity 2 with the borrowed bit set.
    EXPECT_EQ(destination.capacityWord, 5u);
    EXPECT_EQ(view.data, nullptr);
    ShortStringArray_DestroyElements(&destination);  // borrowed: the lender's texts stay
    EXPECT_EQ(Text(lent[1].text), "b");

    LabeledArray<MarshalTestRecord> owned;
    LabeledArray_Init(owned, kLabelA);
    LabeledArray_PushBack(owned, Record("c", 3, 3, kLabelA));
    MarshalTestRecord* storage = owned.data;
    LabeledArray<MarshalTestRecord> target;
    LabeledArray_Init(target, kLabelA);
    MarshalTestRecordArray_MoveAssign(&target, &owned);
    // The same pointer shows that storage was swapped and the record was not moved singly.
    EXPECT_EQ(target.data, storage);
    EXPECT_EQ(owned.data, nullptr);
    EXPECT_EQ(MarshalTestRecordArray_MoveAssign(&target, &target), &target);
    EXPECT_EQ(target.count, 1u);
    ShortStringArray_Clear48(&target);
    // The array calls left these texts alone, so the lender destroys them here.
    for (auto& r : lent) ShortString_Destroy(r.text);
}

TEST(BridgeContainersTest, ArraysOfArraysAndSmallElements) {
    LabeledArray<LabeledArray<int32_t>> outer;
    LabeledArrayArray_ConstructEmpty(outer, 2, kLabelA);
    LabeledArray_PushBack(outer[0], 5);
    LabeledArray<LabeledArray<int32_t>> borrowed;
    LabeledArray_Init(borrowed, 1);
    // The view covers both inner arrays while outer remains their owner.
    LabeledArray_AssignView(borrowed, outer.data, outer.data + 2);
    LabeledArrayArray_Destroy_B(&borrowed);  // frees neither inner nor outer storage
    EXPECT_EQ(outer[0][0], 5);
    LabeledArrayArray_Clear(&outer);
    EXPECT_EQ(outer.data, nullptr);
    EXPECT_EQ(outer.capacityWord, 1u);

    LabeledArray<uint64_t> empty;
    LabeledArray_Init(empty, 33);
    LabeledArray<uint64_t> copy;
    // Copying an empty source takes its label and allocates nothing, hence null data and word 1.
    LabeledArray_CopyConstruct8(&copy, &empty);
    EXPECT_EQ(copy.label, 33);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_EQ(copy.capacityWord, 1u);
    const uint64_t values[3] = {1, 2, 3};
    LabeledArray_AssignRange8_b(&empty, values, values + 3);
    // Constructing over copy again is fine because it still owns nothing; the constructor does not
    // release earlier storage.
    LabeledArray_CopyConstruct8(&copy, &empty);
    EXPECT_EQ(copy.Capacity(), 3u);
    EXPECT_EQ(copy[2], 3u);
    LabeledArray_FreeAndReset(copy);
    LabeledArray_FreeAndReset(empty);
}

TEST(BridgeContainersTest, GrowDoubleStartsAtOneThenDoubles) {
    struct Case {
        uint64_t capacity;
        uint64_t grown;
    };
    // Doubling 0 would stay at 0, so growth starts at 1; after that 1 becomes 2 and 3 becomes 6.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 6}}) {
        LabeledArray<uint64_t> array;
        LabeledArray_Init(array, kLabelA);
        if (c.capacity != 0) LabeledArray_SetCapacity(array, c.capacity);
        // Fills the array exactly to capacity, so the growth checked below comes from the explicit
        // call.
        for (uint64_t i = 0; i < c.capacity; ++i) LabeledArray_PushBack(array, i + 10);
        LabeledArray_GrowDouble8(&array);
        EXPECT_EQ(array.Capacity(), c.grown) << c.capacity;
        // Matters most for capacity 0, where the empty state has the borrowed bit set and growth
        // must clear it.
        EXPECT_FALSE(array.IsBorrowed());
        for (uint64_t i = 0; i < c.capacity; ++i) EXPECT_EQ(array[i], i + 10);
        LabeledArray_FreeAndReset(array);
    }
}

TEST(BridgeContainersTest, CopyAssignKeepsTheTargetLabelAndNeverWritesALender) {
    const uint64_t values[3] = {7, 8, 9};
    LabeledArray<uint64_t> source;
    LabeledArray_Init(source, 33);
    LabeledArray_AssignRange8_b(&source, values, values + 3);

    // Owned target with other contents: its own label, exactly the source's elements.
    LabeledArray<uint64_t> target;
    LabeledArray_Init(target, kLabelA);
    // Five elements need more room than the source's three, so the capacity check below proves
    // that storage shrinks.
    for (uint64_t v : {1, 2, 3, 4, 5}) LabeledArray_PushBack(target, v);
    LabeledArray_CopyAssign8(&target, &source);
    EXPECT_EQ(target.label, kLabelA);
    ASSERT_EQ(target.count, 3u);
    EXPECT_EQ(target.Capacity(), 3u);
    EXPECT_EQ(target[0], 7u);
    EXPECT_EQ(target[2], 9u);

    // Self-assignment changes nothing.
    uint64_t* before = target.data;
    LabeledArray_CopyAssign8(&target, &target);
    EXPECT_EQ(target.data, before);
    EXPECT_EQ(target.count, 3u);

    // A borrowed target gets its own storage; the lender keeps its bytes.
    uint64_t lent[4] = {50, 51, 52, 53};
    LabeledArray<uint64_t> view;
    LabeledArray_Init(view, kLabelA);
    LabeledArray_AssignView(view, lent, lent + 4);
    // The view has room for 4 and the source needs 3, yet the lent block must not be reused.
    LabeledArray_CopyAssign8(&view, &source);
    EXPECT_FALSE(view.IsBorrowed());
    EXPECT_NE(view.data, lent);
    EXPECT_EQ(view.count, 3u);
    EXPECT_EQ(view[1], 8u);
    EXPECT_EQ(lent[0], 50u);
    EXPECT_EQ(lent[3], 53u);

    // An empty source empties the target.
    LabeledArray<uint64_t> empty;
    LabeledArray_Init(empty, 33);
    // With count 0 the copy is skipped and the target's capacity is set to 0.
    LabeledArray_CopyAssign8(&view, &empty);
    EXPECT_EQ(view.count, 0u);
    for (auto* array : {&source, &target, &view}) LabeledArray_FreeAndReset(*array);
}

TEST(BridgeContainersTest, TextEqualityAndConcatenation) {
    ShortString a, b, c;
    ShortString_InitWithLabel(a, 1);
    ShortString_InitWithLabel(b, 75);
    // The labels 1 and 75 differ, so equality must depend on the characters alone.
    EXPECT_TRUE(ShortString_Equals(a, b));
    ShortString_Assign(a, "ab", 2);
    ShortString_Assign(b, "abc", 3);
    // One text is a prefix of the other, so comparing just the shared two characters would wrongly
    // match.
    EXPECT_FALSE(ShortString_Equals(a, b));
    ShortString_Assign(b, "ab", 2);
    EXPECT_TRUE(ShortString_Equals(a, b));

    const std::string twenty(20, 't');
    ShortString text;
    ShortString_InitWithLabel(text, 90);
    ShortString_Assign(text, std::string(20, 's').data(), 20);
    // c needs no setup because the join initialises it. The pieces make 20 + 20 = 40 characters,
    // and the label 90 comes from text, not from the prefix.
    ShortString_ConcatCStrString(&c, twenty.c_str(), text);
    EXPECT_EQ(Text(c), twenty + std::string(20, 's'));
    EXPECT_EQ(c.label, 90);
    ShortString d;
    ShortString_ConcatStringCStr(&d, text, "_out");
    EXPECT_EQ(Text(d), std::string(20, 's') + "_out");
    // Here result is also the input, so the suffix is appended in place and the 20 characters grow
    // to 21.
    ShortString_ConcatStringCStr(&text, text, "!");
    EXPECT_EQ(Text(text), std::string(20, 's') + "!");
    for (ShortString* s : {&a, &b, &c, &d, &text}) ShortString_Destroy(*s);
}

}  // namespace
}  // namespace orrery

#include "scripting/nested_arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// 75 and 77 share the labelled allocator; 1 is the thread's temporary one.
constexpr MemoryLabel kOuterLabel = 77;
constexpr MemoryLabel kSameAllocatorLabel = 75;
constexpr MemoryLabel kOtherAllocatorLabel = kBindingTempLabel;

int64_t Blocks(MemoryLabel label) { return AllocatorHub_LabelStats(label).blocks; }

Int32Array Values(std::initializer_list<int32_t> values, MemoryLabel label) {
    Int32Array array;
    LabeledArray_Init(array, label);
    for (int32_t v : values) LabeledArray_PushBack(array, v);
    return array;
}

Int32ArrayArray Jagged(const std::vector<std::vector<int32_t>>& lists, MemoryLabel label) {
    Int32ArrayArray outer;
    LabeledArrayArray_ConstructEmpty(outer, lists.size(), label);
    for (size_t i = 0; i < lists.size(); ++i)
        for (int32_t v : lists[i]) LabeledArray_PushBack(outer.data[i], v);
    return outer;
}

std::vector<std::vector<int32_t>> Contents(const Int32ArrayArray& outer) {
    std::vector<std::vector<int32_t>> out;
    for (const Int32Array& inner : outer) out.emplace_back(inner.begin(), inner.end());
    return out;
}

TEST(NestedArraysTest, DestroyClearAndRemoveAllFreeOnlyOwnedStorage) {
    const int64_t before = Blocks(kOuterLabel);
    Int32ArrayArray owned = Jagged({{1, 2}, {}, {3}}, kOuterLabel);
    ASSERT_EQ(Blocks(kOuterLabel), before + 3);  // outer block and two inner blocks

    Int32ArrayArray borrowed;
    LabeledArray_Init(borrowed, kOuterLabel);
    LabeledArray_AssignView(borrowed, owned.data, owned.data + owned.count);
    LabeledArrayArray_Clear(&borrowed);  // a view frees nothing and forgets
    EXPECT_EQ(borrowed.data, nullptr);
    EXPECT_EQ(borrowed.count, 0u);
    EXPECT_EQ(borrowed.capacityWord, 1u);
    EXPECT_EQ(Blocks(kOuterLabel), before + 3);

    // RemoveAll keeps the owned block and its capacity.
    const uint64_t capacity = owned.Capacity();
    Int32ArrayArray* const block = reinterpret_cast<Int32ArrayArray*>(owned.data);
    NestedArray_RemoveAll(&owned);
    EXPECT_EQ(owned.count, 0u);
    EXPECT_EQ(owned.Capacity(), capacity);
    EXPECT_EQ(reinterpret_cast<Int32ArrayArray*>(owned.data), block);
    EXPECT_EQ(Blocks(kOuterLabel), before + 1);

    // Destroy leaves count and capacity word stale; a second one does nothing.
    owned.count = 0;
    LabeledArrayArray_Destroy(&owned);
    EXPECT_EQ(owned.data, nullptr);
    EXPECT_EQ(owned.capacityWord, capacity * 2);
    LabeledArrayArray_Destroy(&owned);
    EXPECT_EQ(Blocks(kOuterLabel), before);
}

TEST(NestedArraysTest, EveryKindFreesAllItsMemberArrays) {
    const int64_t before = Blocks(kOuterLabel);
    LabeledArray<JaggedQuad> quads;
    LabeledArray_Init(quads, kOuterLabel);
    JaggedQuad* quad = LabeledArray_EmplaceBack(quads);
    for (auto& lists : quad->lists) lists = Jagged({{1}, {2, 3}}, kOuterLabel);
    LabeledArray_Init(quad->pairs, kOuterLabel);
    LabeledArray_PushBack(quad->pairs, IntPair{4, 5});

    LabeledArray<NestedKeyedArray> nested;
    LabeledArray_Init(nested, kOuterLabel);
    NestedKeyedArray* entry = LabeledArray_EmplaceBack(nested);
    LabeledArray_Init(entry->entries, kOuterLabel);
    FlaggedKeyedArray* inner = LabeledArray_EmplaceBack(entry->entries);
    inner->values = Values({7, 8}, kOuterLabel);

    LabeledArray<FontDescriptorRecord> descriptors;
    LabeledArray_Init(descriptors, kOuterLabel);
    FontDescriptorRecord* descriptor = LabeledArray_EmplaceBack(descriptors);
    ShortString_InitWithLabel(descriptor->textA, kOuterLabel);
    ShortString_InitWithLabel(descriptor->textB, kOuterLabel);
    ShortString_InitWithLabel(descriptor->textC, kOuterLabel);
    ShortString_Assign(descriptor->textC, "a text longer than the inline buffer holds", 42);

    JaggedQuadArray_Clear(&quads);
    NestedKeyedArrayArray_Destroy(&nested);
    FontDescriptorRecordArray_Destroy(&descriptors);
    EXPECT_EQ(Blocks(kOuterLabel), before);
    EXPECT_EQ(quads.capacityWord, 1u);
}

TEST(NestedArraysTest, AssignRangeGivesEveryInnerArrayTheOuterLabel) {
    Int32ArrayArray source = Jagged({{1, 2, 3}, {}, {4}}, kSameAllocatorLabel);
    Int32ArrayArray destination = Jagged({{9}, {9}, {9}, {9}}, kOuterLabel);
    const int64_t before = Blocks(kOuterLabel);
    LabeledArrayArray_AssignRange(&destination, source.begin(), source.end());
    EXPECT_EQ(Contents(destination), Contents(source));
    for (const Int32Array& inner : destination) EXPECT_EQ(inner.label, kOuterLabel);
    EXPECT_EQ(Blocks(kOuterLabel), before - 4 + 2);  // old inner blocks gone, two new ones

    // An empty range frees every inner array's storage and keeps the block.
    auto* block = destination.data;
    LabeledArrayArray_AssignRange(&destination, source.begin(), source.begin());
    EXPECT_EQ(destination.count, 0u);
    EXPECT_EQ(destination.data, block);
    LabeledArrayArray_Destroy(&destination);
    LabeledArrayArray_Destroy(&source);
}

TEST(NestedArraysTest, MoveAssignSwapsViewsOrCopiesByAllocator) {
    struct Case {
        const char* name;
        MemoryLabel sourceLabel;
        bool borrowedSource;
        bool swapsBlocks;
    };
    const Case cases[] = {
        {"same label", kOuterLabel, false, true},
        {"same allocator", kSameAllocatorLabel, false, true},
        {"other allocator", kOtherAllocatorLabel, false, false},
        {"borrowed source", kOtherAllocatorLabel, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Int32ArrayArray lender = Jagged({{1, 2}, {3}}, c.sourceLabel);
        Int32ArrayArray source;
        if (c.borrowedSource) {
            LabeledArray_Init(source, c.sourceLabel);
            LabeledArray_AssignView(source, lender.data, lender.data + lender.count);
        } else {
            source = lender;
            LabeledArray_Init(lender, c.sourceLabel);
        }
        const auto* sourceBlock = source.data;
        Int32ArrayArray destination = Jagged({{5}}, kOuterLabel);
        const int64_t sourceBlocks = Blocks(c.sourceLabel);

        LabeledArrayArray_MoveAssign(&destination, &source);
        EXPECT_EQ(Contents(destination), (std::vector<std::vector<int32_t>>{{1, 2}, {3}}));
        EXPECT_EQ(destination.label, kOuterLabel);
        EXPECT_EQ(destination.data == sourceBlock, c.swapsBlocks);
        EXPECT_EQ(destination.IsBorrowed(), c.borrowedSource);
        if (c.borrowedSource) {
            EXPECT_EQ(destination.capacityWord, 2 * 2 + 1u);
        }
        EXPECT_EQ(source.data, nullptr);
        EXPECT_EQ(source.capacityWord, 1u);
        if (!c.swapsBlocks) {
            EXPECT_EQ(Blocks(c.sourceLabel), sourceBlocks - 3);  // source freed
            for (const Int32Array& inner : destination) EXPECT_EQ(inner.label, kOuterLabel);
        }
        EXPECT_EQ(LabeledArrayArray_MoveAssign(&destination, &destination), &destination);
        LabeledArrayArray_Destroy(&destination);
        LabeledArrayArray_Destroy(&lender);
    }
}

TEST(NestedArraysTest, MoveAssignAcrossAllocatorsCopiesPlainFieldsByKind) {
    const int64_t before = Blocks(kOtherAllocatorLabel);
    LabeledArray<KeyedArray> keyed;
    LabeledArray_Init(keyed, kOtherAllocatorLabel);
    KeyedArray* k = LabeledArray_EmplaceBack(keyed);
    k->key = 42;
    reinterpret_cast<uint8_t*>(k)[4] = 0xEE;  // padding of the key slot: not part of a keyed list
    k->values = Values({1, 2}, kOtherAllocatorLabel);
    LabeledArray<KeyedArray> keyedOut;
    LabeledArray_Init(keyedOut, kOuterLabel);
    KeyedArrayArray_MoveAssign(&keyedOut, &keyed);
    ASSERT_EQ(keyedOut.count, 1u);
    EXPECT_EQ(keyedOut[0].key, 42);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&keyedOut[0])[4], 0);
    EXPECT_EQ(keyedOut[0].values.label, kOuterLabel);
    EXPECT_EQ(keyedOut[0].values[1], 2);

    LabeledArray<KeyedArray16> records;
    LabeledArray_Init(records, kOtherAllocatorLabel);
    KeyedArray16* r = LabeledArray_EmplaceBack(records);
    *r = {3, 4, {}};
    LabeledArray_Init(r->records, kOtherAllocatorLabel);
    Record16 record{};
    record.bytes[15] = 9;
    LabeledArray_PushBack(r->records, record);
    LabeledArray_PushBack(r->records, record);
    LabeledArray<KeyedArray16> recordsOut;
    LabeledArray_Init(recordsOut, kOuterLabel);
    KeyedArray16Array_MoveAssign(&recordsOut, &records);
    EXPECT_EQ(recordsOut[0].secondKey, 4);
    EXPECT_EQ(recordsOut[0].records.Capacity(), 2u);  // exactly the source count
    EXPECT_EQ(recordsOut[0].records[1].bytes[15], 9);

    LabeledArray<JaggedPair> pairs;
    LabeledArray_Init(pairs, kOtherAllocatorLabel);
    JaggedPair* p = LabeledArray_EmplaceBack(pairs);
    p->lists = Jagged({{6}}, kSameAllocatorLabel);
    LabeledArray_Init(p->pairs, kOtherAllocatorLabel);
    LabeledArray_PushBack(p->pairs, IntPair{7, 8});
    LabeledArray<JaggedPair> pairsOut;
    LabeledArray_Init(pairsOut, kOuterLabel);
    JaggedPairArray_MoveAssign(&pairsOut, &pairs);
    EXPECT_EQ(Contents(pairsOut[0].lists), (std::vector<std::vector<int32_t>>{{6}}));
    EXPECT_EQ(pairsOut[0].lists[0].label, kOuterLabel);
    EXPECT_EQ(pairsOut[0].pairs[0].second, 8);

    LabeledArray<TaggedArray> tagged;
    LabeledArray_Init(tagged, kOtherAllocatorLabel);
    TaggedArray* t = LabeledArray_EmplaceBack(tagged);
    t->values = Values({1}, kOtherAllocatorLabel);
    t->value = -5;
    LabeledArray<TaggedArray> taggedOut;
    LabeledArray_Init(taggedOut, kOuterLabel);
    TaggedArrayArray_MoveAssign(&taggedOut, &tagged);
    EXPECT_EQ(taggedOut[0].value, -5);

    EXPECT_EQ(Blocks(kOtherAllocatorLabel), before);  // every source block freed
    KeyedArrayArray_Destroy(&keyedOut);
    KeyedArrayArray_Destroy(&recordsOut);
    JaggedPairArray_Destroy(&pairsOut);
    TaggedArrayArray_Destroy(&taggedOut);
}

TEST(NestedArraysTest, CapacityOperations) {
    Int32ArrayArray array;
    LabeledArray_Init(array, kOuterLabel);
    LabeledArray_GrowDouble32(&array);
    EXPECT_EQ(array.Capacity(), 1u);
    LabeledArray_SetCapacity32(&array, 3);
    LabeledArray_GrowDouble32(&array);
    EXPECT_EQ(array.Capacity(), 6u);
    LabeledArray_FreeAndReset(array);

    // Growing a view copies into owned storage of the array's label; the
    // lender's elements are never written again.
    Int32ArrayArray lender = Jagged({{1}, {2}}, kOuterLabel);
    Int32ArrayArray view;
    LabeledArray_Init(view, kSameAllocatorLabel);
    LabeledArray_AssignView(view, lender.data, lender.data + 2);
    LabeledArray_SetCapacity32_Thunk(&view, 4);
    EXPECT_FALSE(view.IsBorrowed());
    EXPECT_NE(view.data, lender.data);
    EXPECT_EQ(view.data[1].data, lender.data[1].data);
    LabeledArray_Free(view);

    Int32ArrayArray emptyView;
    LabeledArray_Init(emptyView, kOuterLabel);
    LabeledArray_AssignView(emptyView, lender.data, lender.data);
    LabeledArray_SetCapacity32(&emptyView, 0);
    EXPECT_EQ(emptyView.data, nullptr);
    EXPECT_EQ(emptyView.capacityWord, 0u);
    LabeledArrayArray_Destroy(&lender);
}

}  // namespace
}  // namespace orrery

/*
 * Checks the header and alignment of factory-made objects, the last release of a counted pair,
 * range compaction and the growth of the 16-byte queue. The factory tests destroy their objects by
 * hand and release them with the label they passed in. The pair is likewise built by hand in raw
 * memory, so its test sets every field that the release reads.
 */
#include "objects/types/object_factory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "objects/entities/component.h"

namespace orrery {
namespace {

class SmallComponent : public BaseComponent {
public:
    explicit SmallComponent(uint16_t label) : BaseComponent(label) {}
    int32_t value = 0;
};

TEST(ObjectFactory, HeaderKeepsTwelveLabelBitsAndNoClassYet) {
    // 0x1234 needs 13 bits, so the header keeps 0x234 and the leading 1 is lost.
    EngineObject* o = ObjectFactory_CreateByClass<SmallComponent>(0x1234);
    EXPECT_EQ(o->headerWord, 0x234u | 0xFFE00000u);
    EXPECT_EQ(o->instanceId, 0);
    EXPECT_EQ(o->weakRefs, nullptr);
    EXPECT_EQ(o->managedHandle, 0u);
    auto* c = static_cast<SmallComponent*>(o);
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->enabled, 1);
    EXPECT_EQ(c->active, 0);
    // Freed with the label it was allocated under, not the header's 12 bits.
    c->~SmallComponent();
    MemoryLabel_Release(c, 0x1234, __FILE__, __LINE__);
}

class alignas(64) WideComponent : public BaseComponent {
public:
    explicit WideComponent(uint16_t label) : BaseComponent(label) {}
    float block[16] = {};
};

// A class that asks for more than the factories' usual 8 bytes gets it: an
// over-aligned object at an 8-byte address is undefined behaviour.
TEST(ObjectFactory, OverAlignedClassGetsItsOwnAlignment) {
    // A single allocation could land on a multiple of 64 by chance, so the check is repeated.
    for (int i = 0; i < 8; ++i) {
        EngineObject* o = ObjectFactory_ForClass<WideComponent>(58, 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(o) % alignof(WideComponent), 0u);
        static_cast<WideComponent*>(o)->~WideComponent();
        MemoryLabel_Release(o, 58, __FILE__, __LINE__);
    }
}

TEST(RefCountedBlockPair, OnlyTheLastReleaseFrees) {
    auto* pair = static_cast<RefCountedBlockPair*>(
        MemoryLabel_Allocate(sizeof(RefCountedBlockPair), 8, 307, __FILE__, 1));
    // The memory is raw, so the atomic has to be constructed in place before it can be used.
    new (&pair->header.count) std::atomic<uint32_t>(2);
    pair->header.label = 307;
    // Both blocks use the label under which RefCountedBlockPair_Release frees them.
    pair->first = MemoryLabel_Allocate(16, 16, kMemoryLabelNewDelete, __FILE__, 2);
    pair->second = MemoryLabel_Allocate(16, 16, kMemoryLabelNewDelete, __FILE__, 3);
    RefCountedBlockPair_Release(pair);
    // The pair may be read here because one reference is left; after the next release it no longer
    // exists.
    EXPECT_EQ(pair->header.count.load(), 1u);
    RefCountedBlockPair_Release(pair);  // frees; ASan would flag a leak or a double free
}

TEST(RangeList, CompactsLaterRangesBehindTheFirst) {
    uint32_t values[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    const IndexRange12 ranges[] = {{0, 2, 0}, {5, 3, 0}};
    // The first range stays at 0 and 1, elements 5 to 7 move to 2 to 4, and the total is 2 + 3 =
    // 5.
    EXPECT_EQ(RangeList_CompactU32(values, ranges, 2), 5u);
    EXPECT_EQ(values[2], 15u);
    EXPECT_EQ(values[3], 16u);
    EXPECT_EQ(values[4], 17u);
    // A lone range copies nothing and just returns its length.
    EXPECT_EQ(RangeList_CompactU32(values, ranges, 1), 2u);
}

TEST(ItemQueue16, KeepsOrderAcrossGrowth) {
    ItemQueue16 queue;
    ItemQueue16_Construct(&queue);
    uint64_t item[2] = {0, 0};
    ItemQueue16_Push(&queue, item);
    EXPECT_EQ(queue.mapSize, 8u);
    for (uint64_t i = 1; i < 20; ++i) {
        item[0] = i;
        ItemQueue16_Push(&queue, item);
    }
    EXPECT_EQ(queue.count, 20u);
    // The eighth push outgrows 8 slots and the sixteenth outgrows 16, so 20 items end in a map of
    // 32 after two moves of the pointers.
    EXPECT_EQ(queue.mapSize, 32u);
    for (uint64_t i = 0; i < 20; ++i) {
        uint64_t got[2];
        std::memcpy(got, ItemQueue16_At(&queue, i), 16);
        EXPECT_EQ(got[0], i);
    }
    ItemQueue16_Destroy(&queue);
    EXPECT_EQ(queue.slots, nullptr);
}

}  // namespace
}  // namespace orrery

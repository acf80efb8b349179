/*
 * Tests the factories, binary transfer and id remapping of the reference-holding objects, and the
 * shared list block. Objects come from labelled factories and sit in Made, which destroys and
 * releases them at the end of the scope. The binary test writes an object, damages a count in the
 * bytes and reads them into new objects. The remapping test runs the objects' own transfer
 * functions with and without write-back.
 */
#include "components/reference_holders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Owns an object made by a factory. The memory belongs to the labelled allocator, so the
// destructor is run by hand and the block goes back under label 42, the low 12 bits of the label
// the factories are given here.
template <class T>
struct Made {
    explicit Made(EngineObject* o) : object(static_cast<T*>(o)) {}
    ~Made() {
        object->~T();
        MemoryLabel_Release(object, 42, __FILE__, __LINE__);
    }
    T* object;
};

TEST(ObjectReferenceSet, FactoryClearsEverythingUnderItsLabel) {
    Made<ObjectReferenceSet> s(ObjectReferenceSet_Create(42, 0));
    EXPECT_EQ(s.object->headerWord, 42u | 0xFFE00000u);
    EXPECT_EQ(s.object->instanceId, 0);
    EXPECT_EQ(s.object->target, 0);
    EXPECT_EQ(s.object->primaryList.label, kReferenceListLabel);
    EXPECT_EQ(s.object->secondaryList.count, 0u);
    EXPECT_EQ(s.object->area[3], 0.0f);
    EXPECT_EQ(s.object->ClassDescriptor(), ObjectReferenceSet_Class());
}

// Empty lists: 16 + 12 + 4 + 4 bytes, as struct.pack('<4fiqii', 1, 2, 3, 4, 0, 0, 0, 0) lays them out.
TEST(ObjectReferenceSet, BinaryLayoutAreaTargetThenTwoCountedLists) {
    Made<ObjectReferenceSet> s(ObjectReferenceSet_Create(42, 0));
    const float area[4] = {1, 2, 3, 4};
    std::memcpy(s.object->area, area, sizeof(area));
    WriterFixture w;
    ObjectReferenceSet_BinaryWriteTransfer(s.object, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 36u);
    float stored[4];
    std::memcpy(stored, bytes.data(), sizeof(stored));
    EXPECT_EQ(stored[2], 3.0f);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()), std::vector<uint8_t>(20, 0));

    // A count the data cannot hold fails the read, without reading past the end.
    for (int32_t count : {-1, 1000000}) {
        // Offset 28 is the first list's count, after 16 bytes of area and 12 of target. Just 4
        // bytes follow it, so a count of 1000000 cannot be met, and -1 is no valid length.
        std::memcpy(bytes.data() + 28, &count, 4);
        Made<ObjectReferenceSet> copy(ObjectReferenceSet_Create(42, 0));
        ReaderFixture r(bytes);
        ObjectReferenceSet_BinaryReadTransfer(copy.object, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << count;
        EXPECT_LE(copy.object->primaryList.count, 0u) << count;
    }
}

class TwelveRemapper final : public InstanceIdRemapper {
public:
    // The result goes through the caller's scratch slot. 12 becomes 120 and other ids go up by
    // one, so 30 gives 31.
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t) override {
        *scratch = id == 12 ? 120 : id + 1;
        return scratch;
    }
};

TEST(ReferenceHolders, RemapWritesBackOnlyInWriteBackMode) {
    Made<ObjectReferenceSet> s(ObjectReferenceSet_Create(42, 0));
    Made<SingleReferenceComponent> c(SingleReferenceComponent_Create(42, 0));
    TwelveRemapper remapper;
    for (uint8_t writeBack : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(writeBack));
        // The ids are stored afresh for both modes, so the write-back pass starts from the same
        // values as the read-only one.
        s.object->target = 12;
        LabeledArray_PushBack(s.object->primaryList, 12);
        LabeledArray_PushBack(s.object->secondaryList, 30);
        c.object->source = 12;
        RemapContext context;
        context.remapper = &remapper;
        context.writeBack = writeBack;
        RemapTransfer_Run<ObjectReferenceSet, ObjectReferenceSet_Transfer>(s.object, &context);
        RemapTransfer_Run<SingleReferenceComponent, SingleReferenceComponent_Transfer>(c.object, &context);
        EXPECT_EQ(s.object->target, writeBack ? 120 : 12);
        EXPECT_EQ(s.object->primaryList[0], writeBack ? 120 : 12);
        EXPECT_EQ(s.object->secondaryList[0], writeBack ? 31 : 30);
        EXPECT_EQ(c.object->source, writeBack ? 120 : 12);
        // Emptying the lists makes the next pass push to index 0, where the checks above look.
        s.object->primaryList.count = 0;
        s.object->secondaryList.count = 0;
    }
}

TEST(SmallRecord, FactoryClearsEverythingButTheUseCount) {
    // The extra bits 0x7000 lie above the low 12, so 0x702A must leave the same header as a plain
    // 42.
    Made<SmallRecord> r(SmallRecord_Create(42 | 0x7000, 0));
    EXPECT_EQ(r.object->headerWord, 42u | 0xFFE00000u);  // the label's low 12 bits
    EXPECT_EQ(r.object->instanceId, 0);
    EXPECT_EQ(r.object->value, 0u);
    EXPECT_EQ(r.object->flags, 0u);
    EXPECT_EQ(r.object->useCount, 1);
    EXPECT_EQ(r.object->ClassDescriptor(), SmallRecord_Class());
}

// One block until it is destroyed; a destroyed block frees what it holds
// (the sanitizer sees a leak otherwise) and the next use makes a fresh one.
TEST(SharedListBlock, CreatedOnceAndFreshAfterDestroy) {
    SharedListBlock* block = SharedListBlock_Get();
    ASSERT_EQ(SharedListBlock_Get(), block);
    for (const LabeledArray<int32_t>& list : block->lists) {
        EXPECT_EQ(list.label, kReferenceListLabel);
        EXPECT_EQ(list.count, 0u);
    }
    EXPECT_EQ(block->ids.label, kSharedListSetLabel);
    EXPECT_TRUE(block->ids.IsEmptyArray());
    LabeledArray_PushBack(block->lists[2], 5);
    block->ids.FindOrInsert(9);
    SharedListBlock_Destroy();
    SharedListBlock_Destroy();  // harmless without a block
    // The address is not compared with the old one, since an allocator may hand the same memory
    // out again; the emptied lists are what show a new block.
    SharedListBlock* fresh = SharedListBlock_Get();
    EXPECT_EQ(fresh->lists[2].count, 0u);
    EXPECT_EQ(fresh->ids.count, 0u);
    SharedListBlock_Destroy();
}

}  // namespace
}  // namespace orrery

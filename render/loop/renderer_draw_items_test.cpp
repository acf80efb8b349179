// Renderer draw items: membership, materials from the frame arena or inline,
// ids and values; record masks by mode; the second mode and mask moves.
#include "render/loop/renderer_draw_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// Fills draw items from a small renderer and checks the fields written, the references taken and
// the arena bytes used; record masks, mode changes and descriptors are checked on renderers of
// their own. Blocks made by NewBlock are listed in Created(), start with one reference and gain
// one for every slot they are attached to. Overwriting an item gives no reference back, so the
// counts only grow while a test runs. The fixture's destructor therefore detaches the renderer
// first and then drains the counts through FreeCreated.
constexpr MemoryLabel kLabel = 30;

// The list outlives a single test, as a function-local static does, so FreeCreated has to empty it
// or the next test would release the same blocks again.
std::vector<DrawSharedBlock*>& Created() {
    static std::vector<DrawSharedBlock*> blocks;
    return blocks;
}

// Every reference the items took goes with the block at the end of a test.
void FreeCreated() {
    // The count is copied into n before the first release, so the loop condition does not read the
    // header again once the last reference is gone.
    for (DrawSharedBlock* b : Created())
        for (uint32_t n = b->refHeader.count.load(); n > 0; --n) RefCounted_Release(&b->refHeader);
    Created().clear();
}

// The block keeps the one reference it is born with, so a single attach brings its count to 2. The
// second count is one above the first so that swapped counts would show: NewBlock(9) holds 9 and
// 10.
DrawSharedBlock* NewBlock(uint32_t first) {
    void* memory =
        MemoryLabel_Allocate(sizeof(DrawSharedBlock), alignof(DrawSharedBlock), kLabel, __FILE__, __LINE__);
    auto* block = new (memory) DrawSharedBlock(kLabel);
    block->firstCount = first;
    block->secondCount = first + 1;
    Created().push_back(block);
    return block;
}

class Node : public RenderNodeSource {
public:
    // The fill stores this 1 as the item's sourceValue.
    uint32_t RenderNodeSource_GetItemValue() const override { return 1; }
    int32_t RenderNodeSource_GetPartCount() const override { return 1; }
};

struct DrawItemFixture : ::testing::Test {
    RendererComponent renderer{kLabel, 2};
    Node node;
    ScratchArena arena;
    DrawItem items[2] = {};
    DrawItemRequest request;
    DrawItemFixture() {
        // 65536 bytes leave room for the longest list here, 300 entries of 16 bytes, in the first
        // block.
        ScratchArena_Grow(&arena, 1u << 16);
        // Item 1 rather than 0, so that a fill that ignored the index, or did not return it, would
        // be noticed.
        request.itemIndex = 1;
        request.arena = &arena;
        request.node = &node;
        request.cameraValue = 77;
        renderer.instanceId = -42;
        renderer.drawValue = 0x1234;
    }
    ~DrawItemFixture() override {
        // The blocks are the test's: the renderer holds none of them at the end.
        renderer.sharedBlock = nullptr;
        // Members are destroyed after this body, so the renderer must let go of its pointers
        // before FreeCreated releases the blocks they name.
        LabeledArray_Resize(renderer.materialRefs, 0);
        FreeCreated();
    }
    // The slot count and the number of references are set apart: fewer references than slots
    // leaves the last slots to the shared block. The pointers are stored without taking a
    // reference, so the counts the tests expect come from attaching alone.
    void SetMaterials(std::vector<DrawSharedBlock*> refs, size_t slots) {
        LabeledArray_Resize(renderer.materialIds, slots);
        for (size_t i = 0; i < slots; ++i) renderer.materialIds[i] = 0;
        LabeledArray_Resize(renderer.materialRefs, refs.size());
        for (size_t i = 0; i < refs.size(); ++i) renderer.materialRefs[i] = refs[i];
    }
};

using RendererDrawItemTest = DrawItemFixture;

TEST_F(RendererDrawItemTest, GroupMembershipIsOneBitPerIdListNamingTheRenderer) {
    EXPECT_EQ(RendererComponent_FillDrawItem(&renderer, items, request), 1);
    EXPECT_EQ(items[1].membershipMask, 0);
    RendererMemberGroup group;
    // Lists 0 and 3 name -42, so bits 0 and 3 are set: 1 + 8 = 0x09. The empty list still uses up
    // its bit position.
    group.idLists = {{-42}, {5}, {}, {7, -42}};
    renderer.rendererGroup = &group;
    RendererComponent_FillDrawItem(&renderer, items, request);
    EXPECT_EQ(items[1].membershipMask, 0x09);
    EXPECT_EQ(items[1].sourceInstanceId, -42);
    EXPECT_EQ(items[1].sourceData, 0x1234u);
    EXPECT_EQ(items[1].passDataC, 77u);
    EXPECT_EQ(items[1].drawCallback, nullptr);
    // The group is a local of this test while the renderer belongs to the fixture and outlives it,
    // so the pointer is cleared here.
    renderer.rendererGroup = nullptr;
}

// Items are filled in place over the last frame's: every field the fill
// owns must come out the same whatever the slot held before.
TEST_F(RendererDrawItemTest, FillOverAStaleItemGivesWhatAFreshOneGets) {
    node.nodeData.nodeFlags = 0x2005;
    node.nodeData.layer = 9;
    renderer.sortingValue = 0x0321;
    request.queueByte = 3;
    // The key's low 16 bits go to sortKeyLow (0x1234) and the next 8 to sortKeyHigh (0xAB); the
    // fill masks off the top byte, which would otherwise land in listLevel.
    request.sortKey = 0xAB1234;
    // Only the low two bits of drawModeBits count, stored as they are in passDataB and shifted up
    // by 4 in lightFlags: 0x105 & 3 = 1 gives 1 and 0x10, while 0xFC & 3 = 0 gives 0 in both.
    const struct {
        const char* name;
        uint32_t drawModeBits;
        uint32_t passDataB, lightFlags;
    } cases[] = {
        {"no draw mode", 0, 0, 0},
        {"both mode bits", 3, 3, 0x30},
        {"bits above the mode", 0xFC, 0, 0},
        {"low bit with high bits", 0x105, 1, 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.drawModeBits = c.drawModeBits;
        DrawItem fresh[2] = {};
        RendererComponent_FillDrawItem(&renderer, fresh, request);
        // A field the fill forgot would keep 0xA5 here and 0 in the zeroed fresh item, so the
        // comparisons below would tell them apart.
        std::memset(static_cast<void*>(&items[1]), 0xA5, sizeof(DrawItem));
        RendererComponent_FillDrawItem(&renderer, items, request);
        const DrawItem& a = items[1];
        const DrawItem& b = fresh[1];
        EXPECT_EQ(a.passDataB, c.passDataB);
        EXPECT_EQ(a.lightFlags, c.lightFlags);
        EXPECT_EQ(std::memcmp(&a.nodeData, &node.nodeData, sizeof(RenderNodeData)), 0);
        EXPECT_EQ(a.sortKeyLow, 0x1234u);
        EXPECT_EQ(a.sortKeyHigh, 0xABu);
        // The probe index is the renderer's sortingValue, which the fill takes through
        // Renderer_QueueKey16.
        EXPECT_EQ(a.probeIndex, 0x0321u);
        EXPECT_EQ(a.sourceValue, 1u);
        EXPECT_EQ(a.source, &node);
        EXPECT_EQ(a.itemSheets.sheets, nullptr);
        EXPECT_EQ(a.itemSheets.count, 0u);
        EXPECT_EQ(a.releaseCallback, nullptr);
        EXPECT_EQ(a.customData, nullptr);
        // Compares bytes, so one helper serves integers, pointers and structs such as the anchor
        // bounds without needing an equality operator for each.
        const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
        EXPECT_TRUE(same(a.passDataA, b.passDataA));
        EXPECT_TRUE(same(a.passDataB, b.passDataB));
        EXPECT_TRUE(same(a.passDataC, b.passDataC));
        EXPECT_TRUE(same(a.passHalf, b.passHalf));
        EXPECT_TRUE(same(a.listLevel, b.listLevel));
        EXPECT_TRUE(same(a.queueByte, b.queueByte));
        EXPECT_TRUE(same(a.membershipMask, b.membershipMask));
        EXPECT_TRUE(same(a.anchorIndexA, b.anchorIndexA));
        EXPECT_TRUE(same(a.anchorBounds, b.anchorBounds));
        EXPECT_TRUE(same(a.callbackFlags, b.callbackFlags));
        EXPECT_TRUE(same(a.sourceData, b.sourceData));
        EXPECT_TRUE(same(a.sourceInstanceId, b.sourceInstanceId));
        EXPECT_TRUE(same(a.drawCallback, b.drawCallback));
        EXPECT_TRUE(same(a.batchCallback, b.batchCallback));
        EXPECT_TRUE(same(a.sharedRef, b.sharedRef));
    }
    renderer.drawModeBits = 0;
}

TEST_F(RendererDrawItemTest, OneMaterialIsInlineWithoutArenaAndEmptySlotsTakeTheSharedBlock) {
    DrawSharedBlock* shared = NewBlock(5);
    DrawSharedBlock* own = NewBlock(9);
    renderer.sharedBlock = shared;
    SetMaterials({own}, 1);
    RendererComponent_FillDrawItem(&renderer, items, request);
    EXPECT_EQ(ScratchArena_Used(arena), 0u);
    EXPECT_EQ(items[1].sharedRef.block, own);
    // The first count sits above bit 0, the array flag, which stays clear for an inline block: 9
    // is stored as 18.
    EXPECT_EQ(items[1].sharedRef.firstCountWord, 9u << 1);
    EXPECT_EQ(own->refHeader.count, 2u);

    // Three slots and no references: every slot the shared block, from the arena.
    SetMaterials({}, 3);
    DrawItem item{};
    RendererComponent_SetDrawItemMaterials(&renderer, &arena, &item);
    EXPECT_EQ(item.sharedRef.firstCountWord & 1, 1u);
    const auto* entries = static_cast<const SharedBlockRef*>(item.sharedRef.block);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i].block, shared) << i;
    // Three entries of 16 bytes. The block gains three references, one per slot, on top of its
    // first: 1 + 3 = 4.
    EXPECT_EQ(ScratchArena_Used(arena), 48u);
    EXPECT_EQ(shared->refHeader.count, 4u);

    // Without any reference array the item carries the shared block inline.
    RendererComponent_FillDrawItem(&renderer, items, request);
    // The fill looks for an empty reference array before it looks at the slot count, so three
    // slots still give one inline block here, where RendererComponent_SetDrawItemMaterials built a
    // list.
    EXPECT_EQ(items[1].sharedRef.block, shared);
    renderer.sharedBlock = nullptr;
    RendererComponent_FillDrawItem(&renderer, items, request);
    EXPECT_EQ(items[1].sharedRef.block, nullptr);
    EXPECT_EQ(items[1].sharedRef.firstCountWord, 0u);
}

// A renderer of one slot is filled without gathering a list; what it
// attaches is what the general attach gives for the same slot: the slot's
// block, the shared block for an empty slot, nothing for an object that is
// no block, and references past the slots are not looked at.
TEST_F(RendererDrawItemTest, OneSlotAttachesWhatTheGeneralAttachGives) {
    // Reference-counted but not a DrawSharedBlock, so the cast in AsBlock yields null and nothing
    // is attached.
    struct NotABlock : RefCountedObject {
        NotABlock() : RefCountedObject(kLabel) {}
    };
    // Its type record differs from the plain block's, so it fails the exact-type test and is
    // recognised only by the dynamic cast.
    struct DerivedBlock : DrawSharedBlock {
        DerivedBlock() : DrawSharedBlock(kLabel) { firstCount = 3; }
    };
    // These two are locals and stay out of Created(): FreeCreated runs after they have gone out of
    // scope.
    NotABlock other;
    DerivedBlock derived;
    DrawSharedBlock* shared = NewBlock(5);
    DrawSharedBlock* own = NewBlock(9);
    renderer.sharedBlock = shared;
    const struct {
        const char* name;
        std::vector<RefCountedObject*> refs;
        DrawSharedBlock* expected;
    } cases[] = {
        {"own block", {own}, own},
        {"derived block", {&derived}, &derived},
        {"empty slot", {nullptr}, shared},
        {"no block", {&other}, nullptr},
        {"references past the slot", {nullptr, own}, shared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabeledArray_Resize(renderer.materialIds, 1);
        renderer.materialIds[0] = 0;
        LabeledArray_Resize(renderer.materialRefs, c.refs.size());
        for (size_t i = 0; i < c.refs.size(); ++i) renderer.materialRefs[i] = c.refs[i];
        const uint32_t before = c.expected != nullptr ? c.expected->refHeader.count.load() : 0;
        RendererComponent_FillDrawItem(&renderer, items, request);
        DrawItem general{};
        // With one slot the one-block path declines, as it wants at least two, so this really runs
        // the general path that the fill is compared with.
        RendererComponent_SetDrawItemMaterials(&renderer, &arena, &general);
        EXPECT_EQ(items[1].sharedRef.block, c.expected);
        EXPECT_EQ(general.sharedRef.block, c.expected);
        EXPECT_EQ(items[1].sharedRef.firstCountWord, general.sharedRef.firstCountWord);
        EXPECT_EQ(items[1].sharedRef.secondCount, general.sharedRef.secondCount);
        if (c.expected != nullptr) {
            // One reference from the fill and one from the general attach.
            EXPECT_EQ(c.expected->refHeader.count.load(), before + 2);
        }
        EXPECT_EQ(ScratchArena_Used(arena), 0u);
        EXPECT_EQ(other.refHeader.count.load(), 1u);
    }
}

// A few slots of plain blocks are listed without the general path: each
// slot gets its block (the shared one where the slot is empty or past the
// references) and one reference, whatever runs the slots form; an arena
// without room for the list grows as on the general path.
TEST_F(RendererDrawItemTest, FewSlotsListOneReferencedBlockPerSlot) {
    DrawSharedBlock* a = NewBlock(3);
    DrawSharedBlock* b = NewBlock(7);
    DrawSharedBlock* s = NewBlock(11);
    // Only the first and last cases draw one block throughout and can take the one-block path; the
    // others fall back to the general path. {a, a, b, a} is refused at the third slot, after two
    // entries have already been written to arena room that was not yet taken.
    const struct {
        const char* name;
        std::vector<DrawSharedBlock*> refs;
        size_t slots;
        DrawSharedBlock* shared;
        std::vector<DrawSharedBlock*> expected;
    } cases[] = {
        {"one run", {a, a, a, a}, 4, s, {a, a, a, a}},
        {"empty slot", {a, nullptr, b}, 3, s, {a, s, b}},
        {"slots past the references", {a, b}, 4, s, {a, b, s, s}},
        {"a block again after another", {a, a, b, a}, 4, nullptr, {a, a, b, a}},
        {"empty slots and no shared block", {nullptr, nullptr}, 2, nullptr, {nullptr, nullptr}},
    };
    for (const bool arenaFull : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (arenaFull ? ", arena full" : ""));
            SetMaterials(c.refs, c.slots);
            renderer.sharedBlock = c.shared;
            ScratchArena_Reset(&arena);
            // 16 bytes are asked for in the full case, less than the shortest list here, two slots
            // or 32 bytes.
            ScratchArena_Grow(&arena, arenaFull ? 16 : 1u << 16);
            // The counts carry over from case to case, so each case is measured against its own
            // start.
            const uint32_t before[3] = {a->refHeader.count, b->refHeader.count, s->refHeader.count};
            std::memset(static_cast<void*>(&items[1]), 0xA5, sizeof(DrawItem));
            RendererComponent_FillDrawItem(&renderer, items, request);
            // For a list the word is the array flag alone; the real counts are in the entries.
            EXPECT_EQ(items[1].sharedRef.firstCountWord, 1u);
            EXPECT_EQ(items[1].sharedRef.secondCount, 0u);
            // Also shows that a refused one-block attempt takes nothing from the arena: {a, a, b,
            // a} uses 64 bytes in all.
            EXPECT_EQ(ScratchArena_Used(arena), c.slots * 16);
            const auto* entries = static_cast<const SharedBlockRef*>(items[1].sharedRef.block);
            uint32_t taken[3] = {};
            for (size_t i = 0; i < c.slots; ++i) {
                DrawSharedBlock* const e = c.expected[i];
                EXPECT_EQ(entries[i].block, e) << i;
                EXPECT_EQ(entries[i].firstCountWord, e != nullptr ? e->firstCount << 1 : 0u) << i;
                EXPECT_EQ(entries[i].secondCount, e != nullptr ? e->secondCount : 0u) << i;
                taken[0] += e == a;
                taken[1] += e == b;
                taken[2] += e == s;
            }
            EXPECT_EQ(a->refHeader.count, before[0] + taken[0]);
            EXPECT_EQ(b->refHeader.count, before[1] + taken[1]);
            EXPECT_EQ(s->refHeader.count, before[2] + taken[2]);
        }
    }
    renderer.sharedBlock = nullptr;
}

TEST_F(RendererDrawItemTest, DerivedBlocksAreAttachedAndOtherObjectsLeaveTheSlotEmpty) {
    struct DerivedBlock : DrawSharedBlock {
        DerivedBlock() : DrawSharedBlock(kLabel) { firstCount = 6; }
    };
    struct NotABlock : RefCountedObject {
        NotABlock() : RefCountedObject(kLabel) {}
    };
    DerivedBlock derived;
    NotABlock other;
    DrawSharedBlock* plain = NewBlock(3);
    LabeledArray_Resize(renderer.materialIds, 3);
    LabeledArray_Resize(renderer.materialRefs, 3);
    // Held as base pointers because SetMaterials accepts blocks only, and one of these is none.
    RefCountedObject* refs[3] = {&derived, &other, plain};
    for (size_t i = 0; i < 3; ++i) {
        renderer.materialIds[i] = 0;
        renderer.materialRefs[i] = refs[i];
    }
    DrawItem item{};
    // The first reference is a derived block, which the one-block path refuses, so the general
    // path builds this list.
    RendererComponent_SetDrawItemMaterials(&renderer, &arena, &item);
    const auto* entries = static_cast<const SharedBlockRef*>(item.sharedRef.block);
    EXPECT_EQ(entries[0].block, static_cast<DrawSharedBlock*>(&derived));
    EXPECT_EQ(entries[0].firstCountWord, 6u << 1);
    // The shared block stands in for null references only; a slot holding some other object stays
    // empty, and that object's count is left alone.
    EXPECT_EQ(entries[1].block, nullptr);
    EXPECT_EQ(entries[2].block, plain);
    EXPECT_EQ(derived.refHeader.count.load(), 2u);
    EXPECT_EQ(other.refHeader.count.load(), 1u);
    EXPECT_EQ(plain->refHeader.count.load(), 2u);
}

TEST_F(RendererDrawItemTest, LargeMaterialListsGoThroughOneAllocation) {
    DrawSharedBlock* shared = NewBlock(1);
    renderer.sharedBlock = shared;
    // 300 slots are above kFastPathSlots (64), so the general path builds the list even though one
    // block fills it.
    SetMaterials({}, 300);
    DrawItem item{};
    RendererComponent_SetDrawItemMaterials(&renderer, &arena, &item);
    EXPECT_EQ(ScratchArena_Used(arena), 300u * 16u);
    EXPECT_EQ(shared->refHeader.count, 301u);
}

TEST(RendererRecordMask, ModeDecidesAndOnlyModesTwoAndThreeReadTheTable) {
    RendererComponent r(kLabel);
    RendererComponent_Register(&r);
    RecordMask stored{};
    stored.bytes[0] = 0xA5;
    stored.bytes[5] = 0x11;  // beyond the 8 bits of a one-material renderer
    LabeledArray_Resize(r.materialIds, 1);
    // Stored for 128 slots so that byte 5 is really in the table; reading for one slot then has to
    // cut it off, which the 0 expected for the sixth byte checks.
    MaskStore_Set(r.recordIndex, 128, stored);
    struct Case {
        uint32_t mode;
        uint8_t first, sixth;
        bool reads;
    };
    for (const Case& c :
         {Case{0, 0xFF, 0xFF, false}, Case{1, 0, 0, false}, Case{2, 0xA5, 0, true}, Case{3, 0xA5, 0, true}}) {
        // The mode occupies bits 1 and 2. It is written directly, so the renderer's record is not
        // touched.
        r.rendererFlags2 = c.mode << 1;
        const uint64_t reads = RecordMaskStore_ReadCount();
        const RecordMask mask = RendererComponent_GetRecordMask(&r);
        EXPECT_EQ(mask.bytes[0], c.first) << c.mode;
        EXPECT_EQ(mask.bytes[5], c.sixth) << c.mode;
        EXPECT_EQ(mask.bytes[15], c.mode == 0 ? 0xFF : 0) << c.mode;
        // Modes 0 and 1 are answered without the table, so the read counter moves by one for modes
        // 2 and 3 only.
        EXPECT_EQ(RecordMaskStore_ReadCount() - reads, c.reads ? 1u : 0u) << c.mode;
    }
    // Moving keeps the mask.
    const int32_t other = RendererRecordTable_Allocate();
    // Mode 2 makes the check below read the table under the new index; mode 0 or 1 would give the
    // same answer wherever the mask was.
    r.rendererFlags2 = 2u << 1;
    RendererComponent_MoveRecordMask(&r, other);
    EXPECT_EQ(r.recordIndex, other);
    EXPECT_EQ(RendererComponent_GetRecordMask(&r).bytes[0], 0xA5);
    RendererComponent_Unregister(&r);
}

TEST(RendererRecordMask, SecondModeReachesTheRecordOnlyWhenRegistered) {
    RendererComponent r(kLabel);
    // Without a record only the component's own flags change.
    RendererComponent_SetFlags2Mode(&r, 1);
    EXPECT_EQ(RendererComponent_Flags2Mode(&r), 1u);
    RendererComponent_Register(&r);
    RendererRecord* record = RendererRecordTable_Get(r.recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags & 2, 2);  // the registration copied it
    RendererComponent_SetFlags2Mode(&r, 3);
    // The record's bit 0x02 is set for mode 1 alone, so going to mode 3 clears it.
    EXPECT_EQ(record->flags & 2, 0);
    const uint32_t flags2 = r.rendererFlags2;
    // Setting the mode already held returns before anything is written.
    RendererComponent_SetFlags2Mode(&r, 3);
    EXPECT_EQ(r.rendererFlags2, flags2);
    RendererComponent_Unregister(&r);
}

TEST(RendererDescriptor, CarriesTheFieldPointerOnlyWithBitsFifteenToSeventeen) {
    RendererComponent r(kLabel);
    r.transformIndex = 9;
    // Clears bits 15 to 17 and 10 to 11, then sets bit 11, so the two bits copied to lastWord are
    // 0x800 >> 10 = 2.
    r.rendererFlags = (r.rendererFlags & ~0x38C00u) | 0x800u;
    RendererDescriptor out;
    // The bits above the lowest two must survive: 0xF0 with 2 put in gives 0xF2.
    out.lastWord = 0xF0;
    RendererComponent_FillDescriptor(&r, nullptr, &out);
    EXPECT_EQ(out.field, nullptr);
    EXPECT_EQ(out.transformIndex, 9u);
    EXPECT_EQ(out.lastWord, 0xF2u);
    // Bit 16 alone; any one of the three bits is enough.
    r.rendererFlags |= 0x10000u;
    RendererComponent_FillDescriptor(&r, nullptr, &out);
    // The descriptor points into the renderer itself, so it may be used only while the renderer
    // lives.
    EXPECT_EQ(out.field, &r.fieldAfterRecord);
}

}  // namespace
}  // namespace orrery

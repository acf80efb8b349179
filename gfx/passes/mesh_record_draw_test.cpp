/*
 * Checks the mesh draws by reading back the calls a recording device received, and the slot, hash
 * map and colour list routines by their results. The draw tests share a fixture that installs the
 * device as the current one and prepares a small mesh, which each test then varies. The slot index
 * test swaps in change-tracking hooks that collect the notified objects, and takes them out again
 * before it checks. The hash map test lays out its buckets by hand to force a collision.
 */
#include "gfx/passes/mesh_record_draw.h"

#include <gtest/gtest.h>

#include <optional>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/hashing/hash_functions.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

// The draws find their device through the global current one, so the fixture installs its own and
// puts the previous one back before the member is destroyed. The two global state objects are
// cleared as well, since a flag left set would add calls to later tests.
class MeshRecordDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = SetGraphicsDevice(&device);
        device.BeginFrame();  // the engine draws meshes within a frame
        // The binding offset of 16 is there to be recognised in the recorded draw.
        mesh.vertexBuffer = {device.CreateBuffer(4096, 0), 16};
        mesh.indexBuffer = {device.CreateBuffer(1024, 0), 0};
        mesh.vertexDataSize = 100;  // 24-byte vertices: 5 by size
        mesh.firstIndex = 6;
        mesh.indexCount = 12;
        mesh.vertexCount = 4;
    }
    void TearDown() override {
        SetGraphicsDevice(previous_);
        g_meshRecordStateA = {};
        g_meshRecordStateB = {};
    }
    RecordingGraphicsDevice device;
    MeshDrawData mesh;

private:
    GraphicsDevice* previous_ = nullptr;
};

TEST_F(MeshRecordDrawTest, OneRecordIsMarkedGivesItsDataAndDrawsOneRange) {
    struct Case {
        // 65535 and 65536 vertices lie on either side of the index size change. The long layout
        // divides the same 100 bytes by 52, which rounds up to 2 vertices.
        uint64_t vertexCount;
        uint8_t longLayout;
        uint32_t wantIndexSize, wantStride, wantBySize;
    } cases[] = {
        {65535, 0, 2, 24, 5},
        {65536, 0, 4, 24, 5},
        {4, 1, 2, 52, 2},
    };
    int data = 0;
    // Only the second item has data, so picking the wrong item would lose the SetDrawRecordData
    // call.
    const MeshRecordSubItem items[] = {{nullptr, 0}, {&data, 0}};
    std::vector<uint32_t> layouts;
    for (const Case& c : cases) {
        // Cleared for each case, so the call list compared below holds one draw's calls only.
        device.ClearRecords();
        mesh.vertexCount = c.vertexCount;
        mesh.longLayout = c.longLayout;
        // Sub-items 10 and 11; item 11's data is handed to the device.
        const MeshDrawRecord records[] = {{&mesh, items, kMeshRecordHasSubItems, 10}};
        MeshRecord_Draw(records, 0, 11, nullptr);
        EXPECT_EQ(CallNames(device),
                  (std::vector<std::string>{"AnnotateEvent", "SetDrawRecordData", "DrawBuffers"}));
        EXPECT_EQ(ExpectCall<device_call::AnnotateEvent>(device).eventId, kMeshRecordDrawEvent);
        EXPECT_EQ(ExpectCall<device_call::SetDrawRecordData>(device).data, reinterpret_cast<uint64_t>(&data));
        const auto draw = ExpectCall<device_call::DrawBuffers>(device);
        EXPECT_TRUE(draw.drawn);
        EXPECT_EQ(draw.indexSize, c.wantIndexSize) << c.vertexCount;
        EXPECT_EQ(draw.stride, c.wantStride);
        EXPECT_EQ(draw.vertices.offset, 16u);
        ASSERT_EQ(draw.ranges.size(), 1u);
        EXPECT_EQ(draw.ranges[0].firstIndex, 6u);
        EXPECT_EQ(draw.ranges[0].indexCount, 12u);
        EXPECT_EQ(draw.ranges[0].vertexCountFromSize, c.wantBySize);
        EXPECT_EQ(draw.ranges[0].vertexCount, static_cast<uint32_t>(c.vertexCount));
        EXPECT_NE(draw.layout, 0u);
        layouts.push_back(draw.layout);
    }
    // Different layouts for the two strides.
    EXPECT_EQ(layouts[0], layouts[1]);
    // Cases 0 and 1 both use short vertices and case 2 long ones, so the layout follows the vertex
    // form and not the index size.
    EXPECT_NE(layouts[0], layouts[2]);

    // A record without mesh data draws nothing; one whose sub-item data is
    // null gives none to the device.
    device.ClearRecords();
    const MeshDrawRecord empty[] = {{nullptr, nullptr, 0, 0}, {&mesh, items, kMeshRecordHasSubItems, 0}};
    MeshRecord_Draw(empty, 0, 0, nullptr);
    EXPECT_TRUE(device.Records().empty());
    MeshRecord_Draw(empty, 1, 0, nullptr);
    EXPECT_EQ(CallNames(device), (std::vector<std::string>{"AnnotateEvent", "DrawBuffers"}));
}

TEST_F(MeshRecordDrawTest, StateVariantsApplyTheirObjectOnlyWhenSet) {
    const uint8_t bytes[2] = {1, 2};
    g_meshRecordStateA = {1, device.CreateStateObject(DeviceStateKind::kBlend, bytes, 2)};
    // B holds a real state object but its flag is 0, so it is the flag alone that keeps it from
    // being applied.
    g_meshRecordStateB = {0, device.CreateStateObject(DeviceStateKind::kDepth, bytes, 2)};
    const MeshDrawRecord records[] = {{&mesh, nullptr, 0, 0}};
    MeshRecord_DrawWithStateA(records, 0, 0, nullptr);
    MeshRecord_DrawWithStateB(records, 0, 0, nullptr);
    MeshRecord_Draw(records, 0, 0, nullptr);
    // Three draws follow, but only the one through A applies a state.
    ExpectCallCount<device_call::ApplyStateObject>(device, 1);
    const auto applied = ExpectCall<device_call::ApplyStateObject>(device);
    EXPECT_EQ(applied.stateObject, g_meshRecordStateA.stateObject);
    EXPECT_EQ(applied.mode, 1);
    ExpectCallCount<device_call::DrawBuffers>(device, 3);
}

TEST_F(MeshRecordDrawTest, BatchDrawsAllRangesInOneCallWithLargeArraysAllocated) {
    MeshDrawData other = mesh;
    other.firstIndex = 100;
    const MeshDrawRecord records[] = {{&mesh, nullptr, 0, 0}, {&other, nullptr, 0, 0}};
    for (uint32_t count : {62u, 63u}) {
        device.ClearRecords();
        // Every entry names record 0 except entry 1, so the recorded ranges show that the batch
        // order is kept.
        std::vector<MeshDrawBatchEntry> entries(count, MeshDrawBatchEntry{0, 0, 0});
        entries[1].recordIndex = 1;
        // The counter runs for the whole process, so the test compares the difference and not the
        // total.
        const uint64_t heapBefore = MeshRecord_HeapRangeArrays();
        MeshRecord_DrawBatchWithStateB(records, MeshDrawBatch{entries.data(), count}, nullptr);
        // 62 ranges (1984 bytes) stay on the stack, 63 (2016) do not.
        EXPECT_EQ(MeshRecord_HeapRangeArrays() - heapBefore, count == 63 ? 1u : 0u);
        ExpectCallCount<device_call::DrawBuffers>(device, 1);
        const auto draw = ExpectCall<device_call::DrawBuffers>(device);
        ASSERT_EQ(draw.ranges.size(), count);
        EXPECT_EQ(draw.ranges[0].firstIndex, 6u);
        EXPECT_EQ(draw.ranges[1].firstIndex, 100u);
    }
    device.ClearRecords();
    // An empty batch returns before the event mark, which leaves no records at all.
    MeshRecord_DrawBatch(records, MeshDrawBatch{nullptr, 0}, nullptr);
    EXPECT_TRUE(device.Records().empty());
}

// Counts the objects marked dirty by the change notification.
struct DirtyCounter {
    // The members are static because the hooks are plain function pointers. One flag word serves
    // all objects and reports each as tracked, so every notification reaches MarkDirty.
    static inline std::vector<void*> marked;
    static inline uint32_t flags = kChangeFlagTracked;
    static uint32_t* Flags(void*) { return &flags; }
    static void MarkDirty(void* object, uint32_t) { marked.push_back(object); }
};

// The call uses thresholds 5 and 3 with deltas 2 and -1, so {5, 5} becomes {7, 4}. In the last
// case 0xFFFD + 2 gives 0xFFFF, as the reserved values are tested before the move and not after
// it.
TEST(PackedSlotIndices, ShiftFromThresholdsKeepsTheReservedValues) {
    struct Case {
        uint16_t first, second;
        uint16_t wantFirst, wantSecond;
        bool notified;
    } cases[] = {
        {5, 5, 7, 4, true},                       // both at their thresholds
        {4, 2, 4, 2, false},                      // both below
        {0xFFFE, 0xFFFF, 0xFFFE, 0xFFFF, false},  // reserved
        {0xFFFD, 9, 0xFFFF, 8, true},             // 16-bit arithmetic
    };
    std::vector<std::unique_ptr<PackedSlotObject>> objects;
    std::vector<PackedSlotObject*> pointers;
    for (const Case& c : cases) {
        objects.push_back(std::make_unique<PackedSlotObject>(1));
        objects.back()->slotIndices[0] = c.first;
        objects.back()->slotIndices[1] = c.second;
        // The routine takes raw pointers; the objects stay owned by the other vector, which has to
        // outlive the calls.
        pointers.push_back(objects.back().get());
    }
    static const ChangeTrackingHooks hooks{&DirtyCounter::Flags, &DirtyCounter::MarkDirty, nullptr, nullptr,
                                           nullptr};
    g_tracking.emplace(g_changeTrackingHooks, hooks);
    // Without this flag the indices would still move, but no notification would fire.
    ChangeTrackingEnabled = 1;
    DirtyCounter::marked.clear();
    PackedSlotIndices_ShiftFrom(pointers, 5, 3, 2, -1);
    ChangeTrackingEnabled = 0;
    // Hooks and flag are put back before the checks, so a failing one can't leave them in place
    // for other tests.
    g_tracking.reset();
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->slotIndices[0], cases[i].wantFirst) << i;
        EXPECT_EQ(objects[i]->slotIndices[1], cases[i].wantSecond) << i;
        const bool marked = std::find(DirtyCounter::marked.begin(), DirtyCounter::marked.end(),
                                      objects[i].get()) != DirtyCounter::marked.end();
        EXPECT_EQ(marked, cases[i].notified) << i;
    }
    PackedSlotIndices_ShiftFrom(pointers, 0, 0, 0, 0);  // no deltas: nothing moves
    // Thresholds of 0 would take in this index, so its staying at 7 is due to the deltas being 0.
    EXPECT_EQ(objects[0]->slotIndices[0], 7);
}

TEST(IntKeyHashMaps, FindFollowsTheProbeSequenceAndInsertKeepsValues) {
    // Eight buckets; key a at its home bucket, key b whose home bucket is
    // taken by a, at the next probe (offset 8 in mask form).
    std::vector<IntKeyBucket12> buckets(8, IntKeyBucket12{kDenseHashEmpty, 0, 0});
    // Eight buckets in mask form: (8 - 1) * 8 = 56.
    IntKeyHashMap12 map{buckets.data(), 7 * 8};
    const uint32_t a = 11;
    const uint32_t ha = Jenkins32_Hash(a) & kDenseHashLiveMask;
    // The loop below raises b until it shares a's home bucket, which guarantees the collision
    // whatever the hash function gives.
    uint32_t b = 12;
    while (((Jenkins32_Hash(b) & kDenseHashLiveMask) & map.mask) / 8 != (ha & map.mask) / 8) ++b;
    const uint32_t hb = Jenkins32_Hash(b) & kDenseHashLiveMask;
    buckets[(ha & map.mask) / 8] = {ha, 100, a};
    // The second probe lies one bucket past the home; the outer mask wraps it from bucket 7 to
    // bucket 0.
    buckets[(((hb & map.mask) + 8) & map.mask) / 8] = {hb, 200, b};
    EXPECT_EQ(IntKeyHashMap12_Find(map, &a)->value, 100u);
    EXPECT_EQ(IntKeyHashMap12_Find(map, &b)->value, 200u);
    const uint32_t missing = b + 1;
    EXPECT_EQ(IntKeyHashMap12_Find(map, &missing), IntKeyHashMap12_End(map));
    // A full table without an empty bucket still ends.
    for (IntKeyBucket12& bucket : buckets)
        if (bucket.hash == kDenseHashEmpty) bucket = {0, 0, 0xFFFFFFF0u};
    // No bucket is empty any more and the fillers' key differs from the missing one, so only the
    // probe limit can end this search.
    EXPECT_EQ(IntKeyHashMap12_Find(map, &missing), IntKeyHashMap12_End(map));

    IntKeyHashMap24 map24(1);
    // 300 keys make the table grow along the way. The values 3k + 1 are never 0, so an entry lost
    // and inserted again would show up in the second pass.
    for (uint32_t k = 0; k < 300; ++k) *IntKeyHashMap24_FindOrInsert(map24, &k) = uint64_t{k} * 3 + 1;
    for (uint32_t k = 0; k < 300; ++k)
        EXPECT_EQ(*IntKeyHashMap24_FindOrInsert(map24, &k), uint64_t{k} * 3 + 1);
    const uint32_t fresh = 1000;
    // An absent key comes back as a new entry with value 0, not as a null pointer.
    EXPECT_EQ(*IntKeyHashMap24_FindOrInsert(map24, &fresh), 0u);
}

TEST(ColorList, InitSingleHoldsOneWhiteWithoutAlpha) {
    ColorList list;
    ColorList_InitSingle(&list, 3);
    ASSERT_EQ(list.values.count, 1u);
    EXPECT_EQ(list.values.data[0], 0x00FFFFFFu);
    EXPECT_EQ(list.usedCount, 1);
    EXPECT_EQ(list.values.label, 3);
    // The list doesn't free its storage by itself, so the test does it as the caller.
    LabeledArray_FreeAndReset(list.values);
}

}  // namespace
}  // namespace orrery

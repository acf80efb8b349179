// Handle spaces of a registry: paged slots, registration counts, pending
// releases and the reuse of handle numbers, and the batch checks of both
// batch buffer modes.
#include "gfx/registry/handle_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/device/shared_vertex_data.h"
#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The constructor writes instanceId directly and registers nothing with the id map, so the
// registry can read the id from the pointer while a later search by that id comes back empty.
struct TestSource : EngineObject {
    explicit TestSource(int32_t id) : EngineObject(1) { instanceId = id; }
};

// The native resource a source hands out: a counted block whose count the
// tests watch.
struct TestResource : RefCountedObject {
    TestResource() : RefCountedObject(1) {}
};
// The hooks below capture nothing, so they reach the shared resource and the vertex data through
// these two globals. The fixture's constructor fills them before each test and its destructor
// gives up the last reference to both.
TestResource* g_resource = nullptr;
SharedVertexData* g_vertexData = nullptr;

// The first and third hooks take one reference for the entry that receives it, which is what lets
// the fixture compare counts afterwards. The second yields the low byte of the id: -3 is
// 0xFFFFFFFD as unsigned, so source a answers 0xFD, or 253.
const HandleRegistrySourceHooks kHooks{
    [](EngineObject*) -> RefCountedHeader* {
        RefCounted_Retain(&g_resource->refHeader);
        return &g_resource->refHeader;
    },
    [](EngineObject* source) { return static_cast<uint32_t>(source->instanceId) & 0xFF; },
    [](EngineObject*, GeometryRefEntry* entry) {
        SharedVertexData_AddRef(g_vertexData);
        entry->vertexData = g_vertexData;
    },
};

// Member order matters here: device exists before it is installed, and the source hooks are in
// place before the registry is made. Each test gets an empty registry and resources whose only
// reference belongs to the fixture.
struct HandleRegistryTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = SetGraphicsDevice(&device);
    ScopedHooks<HandleRegistrySourceHooks> sourceHooks{g_handleRegistrySourceHooks, kHooks};
    std::unique_ptr<HandleRegistry> registry = std::make_unique<HandleRegistry>();
    // Odd ids: the id map hands out even ones only, so no object another test
    // left registered in this process can answer for these.
    TestSource a{-3}, b{-5};

    // Both blocks start with a count of 1, the fixture's own. A count of 2 inside a test therefore
    // means exactly one entry holds a reference.
    HandleRegistryTest() {
        g_resource =
            new (MemoryLabel_Allocate(sizeof(TestResource), 8, 1, __FILE__, __LINE__)) TestResource();
        g_vertexData = SharedVertexData_New(1);
    }
    ~HandleRegistryTest() override {
        // The entries must be destroyed before the counts are read, because live and pending
        // entries still hold references until then. What remains has to be the fixture's single
        // reference.
        HandleRegistry_DestroyHandleSpaces(registry.get());
        EXPECT_EQ(g_resource->refHeader.count.load(), 1u);  // every entry gave its reference back
        EXPECT_EQ(g_vertexData->refCount.load(), 1);
        RefCounted_Release(&g_resource->refHeader);
        SharedVertexData_Release(g_vertexData);
        SetGraphicsDevice(previousDevice);
    }
    // Switches to device2 with the given limits and checks that the registry then reports mode 2.
    // Calling it again edits the same device, so a test can change the limits halfway through; the
    // fixture's destructor puts the earlier device back.
    void UseBatchMode2(uint32_t alignment, uint32_t maxWindow) {
        EditCapabilities(device2, [&](DeviceCapabilities& caps) {
            caps.deviceKind = 11;
            caps.batchOffsetAlignment = alignment;
            caps.maxBatchWindowSize = maxWindow;
        });
        SetGraphicsDevice(&device2);
        ASSERT_EQ(HandleRegistry_BatchMode(), 2);
    }
    RecordingGraphicsDevice device2;
};

TEST_F(HandleRegistryTest, RegistrationCountsAndPendingReleases) {
    // The handle starts at a nonzero value so that the 0 read back proves a null source overwrites
    // it.
    uint32_t h = 99;
    HandleRegistry_RegisterResource(registry.get(), &h, nullptr);
    EXPECT_EQ(h, 0u);
    HandleRegistry_ReleaseResource(registry.get(), 0);  // nothing happens

    // Registering the same source twice must share one entry: the handle repeats and
    // registrationCount reaches 2, yet the resource is retained once, so its count goes from 1 to
    // 2 and not to 3.
    uint32_t first = 0, again = 0;
    HandleRegistry_RegisterResource(registry.get(), &first, &a);
    HandleRegistry_RegisterResource(registry.get(), &again, &a);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(again, first);
    ResourceRefEntry* entry = HandleRegistry_LookupLive(registry.get(), first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->registrationCount, 2);
    EXPECT_EQ(entry->sourceAttribute, static_cast<uint32_t>(a.instanceId) & 0xFF);
    EXPECT_EQ(g_resource->refHeader.count.load(), 2u);
    EXPECT_EQ(HandleRegistry_SourceObject(entry->sourceId), nullptr);  // never registered with the id map

    // Two registrations need two releases. The first only lowers the count and the entry still
    // answers; the second makes the live lookup fail, while the entry keeps its resource until
    // ProcessReleases runs.
    HandleRegistry_ReleaseResource(registry.get(), first);
    EXPECT_NE(HandleRegistry_LookupLive(registry.get(), first), nullptr);
    HandleRegistry_ReleaseResource(registry.get(), first);
    EXPECT_EQ(HandleRegistry_LookupLive(registry.get(), first), nullptr);  // at once
    EXPECT_EQ(g_resource->refHeader.count.load(), 2u);                     // ... but not freed yet

    // Registering the source again before the pending release is processed makes a new entry under
    // a new number, so the count is briefly 3. Processing frees the old entry and brings it back
    // to 2.
    uint32_t fresh = 0;
    HandleRegistry_RegisterResource(registry.get(), &fresh, &a);
    EXPECT_NE(fresh, first);  // the released handle is still pending
    HandleRegistry_ProcessReleases(registry.get());
    EXPECT_EQ(HandleRegistry_LookupA(registry->resources, first), nullptr);
    EXPECT_EQ(g_resource->refHeader.count.load(), 2u);  // fresh holds one

    uint32_t reused = 0;
    HandleRegistry_RegisterResource(registry.get(), &reused, &b);
    EXPECT_EQ(reused, first);  // its number came back
}

// Bad handles must be reported and must not crash, whether they are beyond the 20-bit range or in
// range but not issued.
TEST_F(HandleRegistryTest, UnknownAndOutOfRangeHandles) {
    LogCapture log;
    HandleRegistry_ReleaseResource(registry.get(), 5);         // never issued
    HandleRegistry_ReleaseGeometry(registry.get(), 0x100000);  // out of range, then unknown
    EXPECT_EQ(HandleRegistry_LookupLive(registry.get(), 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(HandleRegistry_LookupC(registry.get(), 3), nullptr);
    EXPECT_TRUE(log.Contains("unknown resource reference handle 5"));
    EXPECT_TRUE(log.Contains("0x100000"));
    EXPECT_TRUE(log.Contains("0xFFFFF"));
    EXPECT_TRUE(log.Contains("unknown geometry reference handle"));

    // A released handle is unknown to a second release.
    uint32_t h = 0;
    HandleRegistry_RegisterGeometry(registry.get(), &h, &a);
    HandleRegistry_ReleaseGeometry(registry.get(), h);
    // The count of messages is compared before and after because the log already holds messages
    // from the calls above; exactly one more must come from the second release.
    const size_t before = log.Count();
    HandleRegistry_ReleaseGeometry(registry.get(), h);
    EXPECT_EQ(log.Count(), before + 1);
    HandleRegistry_ProcessReleases(registry.get());
}

// Page index is handle >> 10 and slot is handle & 0x3FF. Handles 1 and 1023 share page 0, 1024
// opens page 1, 2048 opens page 2 and 0xFFFFF lands in slot 1023 of page 1023, which makes four
// pages in the end.
TEST_F(HandleRegistryTest, PagesAreMadeOnFirstStore) {
    HandleTable table;
    int marker = 0;
    HandleRegistry_SetSlot(table, 1, &marker);
    HandleRegistry_SetSlot(table, 1023, &marker);
    EXPECT_EQ(HandleTable_PageCount(table), 1u);
    HandleRegistry_SetSlot(table, 1024, &marker);
    EXPECT_EQ(HandleTable_PageCount(table), 2u);
    HandleRegistry_SetSlot(table, 2048, &marker);
    EXPECT_NE(table.pages[2].load()[0].load(), nullptr);  // page 2, slot 0
    HandleRegistry_SetSlot(table, 0xFFFFF, &marker);
    EXPECT_EQ(table.pages[1023].load()[1023].load(), &marker);
    EXPECT_EQ(HandleRegistry_LookupA(table, 2047), nullptr);  // page 1, never stored
    EXPECT_EQ(HandleRegistry_LookupA(table, 5000), nullptr);  // page 4 missing
    {
        // One past the last valid handle must log once and store nothing, so the page count below
        // is still 4.
        LogCapture log;
        HandleRegistry_SetSlot(table, 0x100000, &marker);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(HandleTable_PageCount(table), 4u);
    // The table is a local one outside the registry, so the fixture does not free its pages.
    HandleTable_Destroy(table);
}

// The vertex data count follows the entry's life and not the release call: 2 from registration
// until ProcessReleases, then 1. Unlike LookupLive, LookupC keeps answering for an entry that is
// waiting to be freed.
TEST_F(HandleRegistryTest, GeometryReferencesFollowTheEntry) {
    uint32_t h = 0;
    HandleRegistry_RegisterGeometry(registry.get(), &h, &a);
    ASSERT_NE(HandleRegistry_LookupC(registry.get(), h), nullptr);
    EXPECT_EQ(g_vertexData->refCount.load(), 2);
    HandleRegistry_ReleaseGeometry(registry.get(), h);
    EXPECT_NE(HandleRegistry_LookupC(registry.get(), h), nullptr);  // pending entries still answer
    HandleRegistry_ProcessReleases(registry.get());
    EXPECT_EQ(HandleRegistry_LookupC(registry.get(), h), nullptr);
    EXPECT_EQ(g_vertexData->refCount.load(), 1);
}

// Mode 1 takes no offset and no window, so a nonzero value in either is refused. An empty batch is
// valid, with or without a pointer, but a null pointer with a positive count is not.
TEST_F(HandleRegistryTest, BatchesInModeOne) {
    ASSERT_EQ(HandleRegistry_BatchMode(), 1);
    const BatchPair pairs[] = {{5, 50}, {-3, 30}, {2, 20}, {-3, 31}};
    LogCapture log;
    struct Case {
        const char* name;
        const BatchPair* pairs;
        int32_t count;
        uint32_t offset, window;
        bool made;
    } cases[] = {
        {"an offset", pairs, 4, 16, 0, false},
        {"a window", pairs, 4, 0, 64, false},
        {"a negative pair count", pairs, -1, 0, 0, false},
        {"null pairs with a count", nullptr, 2, 0, 0, false},
        {"no pairs", nullptr, 0, 0, 0, true},
        {"pairs out of order", pairs, 4, 0, 0, true},
    };
    uint32_t last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 77 shows that a refused batch writes 0 to the handle and does not leave
        // the caller's old value.
        uint32_t h = 77;
        HandleRegistry_AddBatch(registry.get(), &h, c.pairs, c.count, 9, c.offset, c.window);
        EXPECT_EQ(h != 0, c.made);
        // The last case in the table is the one with unordered pairs, so last names that batch for
        // the checks below.
        if (h != 0) last = h;
    }
    EXPECT_TRUE(log.Contains("offset 16"));
    const BatchEntry* batch = HandleRegistry_LookupBatch(registry.get(), last);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->pairs.count, 4u);
    // The input 5, -3, 2, -3 must come out sorted by signed key. The two entries with key -3 carry
    // 30 and 31, and 30 was given first, so it must stay first.
    const int32_t keys[] = {-3, -3, 2, 5};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(batch->pairs[i].key, keys[i]);
    EXPECT_EQ(batch->pairs[0].value, 30u);  // equal keys keep their order
    EXPECT_EQ(batch->parameter, 9u);
}

// In mode 2 the window must lie between 1 and the maximum, and the offset must be a multiple of
// the alignment. With alignment 64, offset 100 leaves a remainder of 36 and is refused; windows 0
// and 4097 fall just outside the range.
TEST_F(HandleRegistryTest, BatchesInModeTwoCheckTheWindow) {
    UseBatchMode2(64, 4096);
    const BatchPair pairs[] = {{3, 1}, {1, 2}};
    LogCapture log;
    uint32_t h = 1;
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 100, 64);
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(log.Contains("offset 100 is not a multiple of the alignment 64"));
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 0, 0);
    EXPECT_EQ(h, 0u);
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 0, 4097);
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(log.Contains("4097 is above the maximum of 4096"));

    // Offset 128 plus window 4032 is 4160, more than 4096, and is still accepted: the maximum
    // limits the window alone, not the offset and window together.
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 128, 4096 - 64);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(HandleRegistry_LookupBatch(registry.get(), h)->pairs[0].key, 1);
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 64, 1);  // offset equal to the alignment
    EXPECT_NE(h, 0u);

    // With an alignment of 0 there is no valid multiple, so only offset 0 is accepted.
    UseBatchMode2(0, 4096);
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 0, 16);
    EXPECT_NE(h, 0u);
    HandleRegistry_AddBatch(registry.get(), &h, pairs, 2, 0, 4, 16);
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(log.Contains("offset 4 is not supported"));
    SetGraphicsDevice(&device);
}

// Removal only queues a batch; ProcessReleases frees it and returns its number. The lowest and
// highest removed handles bound the queue, so a single removal sets both to the same value.
TEST_F(HandleRegistryTest, RemovedBatchesAreFreedOnceAndTheirHandlesReturn) {
    uint32_t first = 0, second = 0;
    HandleRegistry_AddBatch(registry.get(), &first, nullptr, 0, 0, 0, 0);
    HandleRegistry_AddBatch(registry.get(), &second, nullptr, 0, 0, 0, 0);
    HandleRegistry_RemoveBatch(registry.get(), second);
    EXPECT_EQ(registry->batchSets.removedLowest, second);
    EXPECT_EQ(registry->batchSets.removedHighest, second);
    {
        LogCapture log;
        HandleRegistry_RemoveBatch(registry.get(), 500);  // never issued: ignored
        EXPECT_TRUE(log.Contains("unknown batch handle 500"));
    }
    HandleRegistry_ProcessReleases(registry.get());
    EXPECT_FALSE(HandleRegistry_HasBatch(registry.get(), second));
    EXPECT_TRUE(HandleRegistry_HasBatch(registry.get(), first));
    EXPECT_EQ(registry->batchSets.live.count, 1u);
    EXPECT_EQ(registry->batchSets.removed.count, 0u);
    // An emptied queue goes back to a reversed range, lowest at the top and highest at 0, so the
    // next removed handle replaces both by plain minimum and maximum.
    EXPECT_EQ(registry->batchSets.removedLowest, 0xFFFFFFFFu);
    EXPECT_EQ(registry->batchSets.removedHighest, 0u);

    // A freed batch removed again is unknown; its number is handed out once.
    {
        LogCapture log;
        HandleRegistry_RemoveBatch(registry.get(), second);
        EXPECT_EQ(log.Count(), 1u);
    }
    HandleRegistry_ProcessReleases(registry.get());
    uint32_t third = 0, fourth = 0;
    // Two batches are added because one would not be enough: had the number been returned twice,
    // the second addition would receive it again.
    HandleRegistry_AddBatch(registry.get(), &third, nullptr, 0, 0, 0, 0);
    HandleRegistry_AddBatch(registry.get(), &fourth, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(third, second);
    EXPECT_NE(fourth, third);
    EXPECT_NE(fourth, first);
}

}  // namespace
}  // namespace orrery

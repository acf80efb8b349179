/*
 * Exercises the handle and reference resolvers at their limits, then the link and data instance
 * operations built on them. Agent handles are tried on a small crowd, and polygon references on
 * the fixture's mesh through a query. Link instances use a five-slot table that the fixture lends
 * to the manager. Service calls are logged, so a test can show that a stale handle causes none.
 * The last test feeds random bits to the accessors to look for reads outside the tables.
 */
#include "navigation/nav_handles.h"

#include <gtest/gtest.h>

#include <random>

#include "navigation/nav_query.h"
#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::kGround7_4;
using testing::kThinLink;
using testing::kWideLink;
using testing::NavigationTest;
using testing::SmallCrowd;
using testing::SmallMesh;

TEST(AgentHandleTest, ResolvesOnlyTheGenerationOfItsSlot) {
    SmallCrowd crowd(3);  // slot array exactly slotCount long
    crowd.slots[2].generation = 5;
    // Low four bits 1 are the kind, the next 32 bits give slot 2, and bit 36 upwards gives
    // generation 5.
    const PackedComponentHandle handle = 0x0000005000000021ull;
    EXPECT_EQ(AgentHandle_Resolve(&crowd.crowd, handle), &crowd.slots[2]);
    // Reusing the slot under a new generation must retire the handle, although its kind and slot
    // are still good.
    crowd.slots[2].generation = 6;
    EXPECT_EQ(AgentHandle_Resolve(&crowd.crowd, handle), nullptr);
}

TEST(AgentHandleTest, EveryMalformedHandleResolvesToNothing) {
    SmallCrowd crowd(3);
    // Every slot has the generation used in the handles, so the kind and slot cases can't fail
    // merely because of a generation mismatch.
    for (AgentRecord& r : crowd.slots) r.generation = 5;
    struct Case {
        const char* what;
        PackedComponentHandle handle;
    };
    // Each case starts from a good handle and spoils one part. The far-out slot fills all 32 slot
    // bits without spilling into the generation, which stays 5.
    const Case cases[] = {
        {"zero", 0},
        {"kind 0", AgentHandle_Make(1, 5) & ~uint64_t{0xF}},
        {"kind 2", (AgentHandle_Make(1, 5) & ~uint64_t{0xF}) | 2},
        {"kind 15", AgentHandle_Make(1, 5) | 0xF},
        {"slot = slotCount", AgentHandle_Make(3, 5)},
        {"slot far out", AgentHandle_Make(0xFFFFFFFFu, 5)},
        {"stale generation", AgentHandle_Make(1, 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(AgentHandle_Resolve(&crowd.crowd, c.handle), nullptr) << c.what;
    EXPECT_EQ(AgentHandle_Resolve(nullptr, AgentHandle_Make(1, 5)), nullptr);
    // The unspoiled handle does resolve, which shows that the failures above come from the spoiled
    // part.
    EXPECT_NE(AgentHandle_Resolve(&crowd.crowd, AgentHandle_Make(1, 5)), nullptr);
}

class PolygonRefTest : public NavigationTest {
protected:
    NavQuery query{};
    void SetUp() override {
        NavigationTest::SetUp();
        query.mesh = &mesh.mesh;
    }
};

TEST_F(PolygonRefTest, AgentTypeOfGroundAndLinkPolygons) {
    PolygonRef ref = 0x0003000000700004ull;  // salt 3, tile 7, index 4
    EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &ref), 9);
    // The same tile and index with salt 4 instead of 3, so the lookup must fail although the
    // polygon exists.
    ref = 0x0004000000700004ull;
    EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &ref), -1);
    ref = 0;
    EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &ref), 0);
    ref = kWideLink;
    EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &ref), 12);
    ref = PolygonRef_Make(6, 0, 1, 0);  // index 0 in range, salt of record 1
    EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &ref), -1);
    EXPECT_EQ(NavQuery_GetPolygonAgentType(nullptr, &ref), -1);
    NavQuery noMesh{};
    EXPECT_EQ(NavQuery_GetPolygonAgentType(&noMesh, &ref), -1);
}

TEST_F(PolygonRefTest, EveryMalformedReferenceReadsNoRecord) {
    struct Case {
        const char* what;
        PolygonRef ref;
        int32_t agentType;
    };
    // The limits follow from the mesh: 8 tiles, 5 polygons in tile 7 and 2 link records. Each
    // "equal to the count" case is the first index past the end, where a check written with >
    // instead of >= would read one record too far.
    const Case cases[] = {
        {"wrong salt", PolygonRef_Make(2, 7, 0, 4), -1},
        {"tile = tileCount", PolygonRef_Make(3, 8, 0, 4), -1},
        {"tile far out", PolygonRef_Make(3, 0x0FFFFFFF, 0, 4), -1},
        {"tile without header", PolygonRef_Make(12, 2, 0, 0), -1},
        {"index = polygonCount", PolygonRef_Make(3, 7, 0, 5), -1},
        {"link index = count", PolygonRef_Make(5, 0, 1, 2), -1},
        {"link wrong salt", PolygonRef_Make(9, 0, 1, 0), -1},
        {"link index far out", PolygonRef_Make(5, 0, 1, 0xFFFF), -1},
    };
    // The same reference goes through three entry points, which have to agree that it is invalid.
    for (const Case& c : cases) {
        EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &c.ref), c.agentType) << c.what;
        EXPECT_FALSE(NavQuery_IsValidPolygon(&query, &c.ref)) << c.what;
        NavGroundPolygon ground;
        EXPECT_FALSE(PolygonRef_ResolveGround(&mesh.mesh, c.ref, &ground)) << c.what;
    }
    // Types 2..15 on a valid tile are ground polygons; only type 1 names link records.
    for (uint32_t type = 0; type < 16; ++type) {
        // With type 1 the index 4 would be looked up among the link records, not in the tile.
        if (type == kPolygonTypeLink) continue;
        const PolygonRef ref = PolygonRef_Make(3, 7, type, 4);
        EXPECT_EQ(NavQuery_GetPolygonAgentType(&query, &ref), 9) << type;
        EXPECT_EQ(NavQuery_GetPolygonType(&query, &ref), static_cast<int32_t>(type));
    }
    // The reference is a ground polygon, so the 1 comes from the missing query and not from its
    // type bits.
    EXPECT_EQ(NavQuery_GetPolygonType(nullptr, &kGround7_4), 1);
}

// Lends the manager a slot table owned by the fixture. Only slot 3 holds a link at the start, at
// generation 9, and the free list starts at slot 1 so that a push onto it shows up in nextFree.
class LinkInstanceTest : public NavigationTest {
protected:
    LinkInstanceSlot slots[5]{};
    void SetUp() override {
        NavigationTest::SetUp();
        UseMesh();
        manager->linkSlots = slots;
        manager->linkSlotCount = 5;
        manager->linkFreeHead = 1;
        slots[3] = {9, 0, kWideLink};
        NavService_StandIn().areaMasks = {{kWideLink, 4}};
        NavService_StandIn().linkOccupied = true;
    }
    void TearDown() override {
        // The table is part of the fixture, so the manager lets go of it before the base teardown
        // runs.
        manager->linkSlots = nullptr;
        NavigationTest::TearDown();
    }
};

TEST_F(LinkInstanceTest, RemoveRaisesTheGenerationAndHeadsTheFreeList) {
    const LinkInstanceHandle handle = LinkInstanceHandle_Make(3, 9);
    // Slot 3 refers to kWideLink, which resolves to link record 0, so the owner set here is the
    // one read back through the handle.
    mesh.linkRecords[0].ownerInstanceId = 77;
    ASSERT_TRUE(LinkInstance_IsValid(handle));
    EXPECT_EQ(LinkInstance_GetOwnerId(handle), 77u);
    EXPECT_TRUE(LinkInstance_IsOccupied(handle));
    EXPECT_TRUE(LinkInstance_HasArea(handle));

    LinkInstance_Remove(handle);
    EXPECT_EQ(slots[3].generation, 10u);
    EXPECT_EQ(slots[3].link, 0u);
    EXPECT_EQ(slots[3].nextFree, 1u);
    EXPECT_EQ(manager->linkFreeHead, 3u);
    // The service receives the link as it was before the slot was cleared.
    EXPECT_EQ(NavService_LastCall("NavMesh_RemoveLinkPolygon")->a, kWideLink);

    // The old handle is now invalid for every accessor.
    NavService_StandIn().calls.clear();
    // From here on the log is empty, so any entry at the end would come from a call made with the
    // stale handle.
    const int32_t owner = 5;
    EXPECT_FALSE(LinkInstance_IsValid(handle));
    EXPECT_EQ(LinkInstance_GetOwnerId(handle), 0u);
    EXPECT_FALSE(LinkInstance_SetOwner(handle, &owner));
    EXPECT_FALSE(LinkInstance_IsOccupied(handle));
    EXPECT_FALSE(LinkInstance_HasArea(handle));
    LinkInstance_SetActivated(handle, true);
    // A second removal must do nothing. If it went through, slot 3 would be pushed while already
    // at the head, and its nextFree would point to itself.
    LinkInstance_Remove(handle);
    EXPECT_TRUE(NavService_StandIn().calls.empty());
    EXPECT_EQ(slots[3].generation, 10u);
}

TEST_F(LinkInstanceTest, GenerationWrapsToOneNeverZero) {
    // The highest generation a handle can carry; one more step leaves the low 16 bits at 0, which
    // the removal replaces with 1.
    slots[2] = {0xFFFF, 0, kThinLink};
    LinkInstance_Remove(LinkInstanceHandle_Make(2, 0xFFFF));
    EXPECT_EQ(slots[2].generation, 1u);
    EXPECT_EQ(manager->linkFreeHead, 2u);
    EXPECT_FALSE(LinkInstance_IsValid(LinkInstanceHandle_Make(2, 0xFFFF)));
    EXPECT_FALSE(LinkInstance_IsValid(LinkInstanceHandle_Make(5, 0)));  // slot = slotCount
}

TEST_F(LinkInstanceTest, ActivationAndOwnerGoToTheService) {
    const LinkInstanceHandle handle = LinkInstanceHandle_Make(3, 9);
    const int32_t owner = -8;
    EXPECT_TRUE(LinkInstance_SetOwner(handle, &owner));
    // The owner id is signed but logged as unsigned, so -8 appears as 4294967288.
    EXPECT_EQ(NavService_LastCall("NavMesh_SetPolygonOwner")->b, static_cast<uint32_t>(-8));
    LinkInstance_SetActivated(handle, true);
    EXPECT_EQ(NavService_LastCall("NavLinks_SetActivated")->b, 1u);
    // A slot without a link is not activated.
    slots[0] = {0, 0, 0};
    // The zeroed slot at generation 0 does match this handle, so it is the empty link that stops
    // the call. The count stays at the one call made above.
    LinkInstance_SetActivated(LinkInstanceHandle_Make(0, 0), true);
    EXPECT_EQ(NavService_CallCount("NavLinks_SetActivated"), 1);
}

TEST_F(NavigationTest, DataInstanceOwnerReachesEveryPolygonOfTheEntry) {
    DataInstanceEntry& entry = manager->dataInstances[4];
    LabeledArray_Init(entry.polygonRefs, 77);
    LabeledArray_PushBack(entry.polygonRefs, kGround7_4);
    LabeledArray_PushBack(entry.polygonRefs, kWideLink);
    const int32_t owner = 21;
    // An unknown id fails before the service is called, hence the count of 0 below.
    EXPECT_FALSE(DataInstance_SetOwner(5, &owner));
    EXPECT_EQ(NavService_CallCount("NavMesh_SetPolygonOwner"), 0);
    EXPECT_TRUE(DataInstance_SetOwner(4, &owner));
    EXPECT_EQ(NavService_CallCount("NavMesh_SetPolygonOwner"), 2);
    // The last reference in the entry is also the last one passed on, so the list is walked from
    // front to back.
    EXPECT_EQ(NavService_LastCall("NavMesh_SetPolygonOwner")->a, kWideLink);
    EXPECT_TRUE(DataInstance_IsValid(4));
    EXPECT_FALSE(DataInstance_IsValid(5));
    EXPECT_EQ(DataInstance_GetOwnerId(4), 21u);
    EXPECT_EQ(DataInstance_GetOwnerId(5), 0u);
}

// Random handles against a small populated mesh and crowd (run under ASan
// too): nothing outside the tables is read.
TEST_F(NavigationTest, RandomHandlesNeverReadOutsideTheTables) {
    UseMesh();
    UseCrowd();
    LinkInstanceSlot slots[2]{{1, 0, kWideLink}, {2, 0, kThinLink}};
    manager->linkSlots = slots;
    manager->linkSlotCount = 2;
    NavQuery query{};
    query.mesh = &mesh.mesh;
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(1234);
    // The three buffers have exactly the capacity of 8 passed to the geometry query, so a write
    // past the limit is one that ASan can catch.
    Vector3f vertices[8];
    PolygonRef neighbours[8];
    uint8_t edges[8];
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        // Odd rounds keep salts 0 to 15 and tiles 0 to 255 with type and index untouched. Fully
        // random bits would almost never get past the salt test, leaving the later checks untried.
        if (i & 1) bits &= 0x000F00000FFFFFFFull | (uint64_t{random() & 7} << 48);  // near-valid
        const PolygonRef ref = bits;
        (void)NavQuery_GetPolygonAgentType(&query, &ref);
        (void)NavQuery_IsValidPolygon(&query, &ref);
        int32_t vc = 0, nc = 0;
        (void)NavQuery_GetPolygonGeometry(&query, &ref, 8, 8, vertices, neighbours, edges, &vc, &nc);
        float m[16];
        NavQuery_GetTileToWorld(&query, &ref, m);
        (void)AgentHandle_Resolve(&crowd.crowd, bits);
        (void)LinkInstance_IsValid(static_cast<LinkInstanceHandle>(bits));
        (void)LinkInstance_GetOwnerId(static_cast<LinkInstanceHandle>(bits));
    }
    // The table is a local array, so the manager must drop it before the test returns.
    manager->linkSlots = nullptr;
}

}  // namespace
}  // namespace orrery

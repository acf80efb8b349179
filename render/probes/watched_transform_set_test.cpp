/*
 * Exercises the watched-transform set against a real two-node hierarchy whose changed, interest
 * and system words the tests read and write directly. Each test drives the set through its public
 * calls, then checks both the cached position and the bits left on node 1. Positions go through
 * the fixture's transform, which stands for the child node. The last test leaves the set alone and
 * checks the order in which probe bounds are chosen. Set-up and tear-down both reset the shared
 * change service, so no claimed bit carries over between tests.
 */
#include "render/probes/watched_transform_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/transform_component.h"
#include "math/transform_hierarchy_callbacks.h"
#include "math/transform_test_support.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "render/probes/environment_probe.h"

namespace orrery {
namespace {

// A parent scaled by 2, turned a quarter about z and moved to (1, 0, 0), and
// the watched child below it.
struct WatchedTransformSetTest : ::testing::Test {
    // Declared before the pointers and the reference below, which are initialised from it in
    // declaration order.
    testing::TwoNodeTree nodes;
    LocalTransform* local = nodes.local;
    uint64_t* changed = nodes.changed;
    uint64_t* interest = nodes.interest;
    uint32_t* system = nodes.system;
    TransformTree& tree = nodes.tree;
    TransformComponent transform{2};
    WatchedTransformSet* set = nullptr;
    uint32_t id = 0;

    void SetUp() override {
        IdentityTables_Init();
        TransformChangeService_Reset(TransformChangeService_Get());
        // The quaternion (0, 0, h, h) with h = sin 45° = cos 45° is a quarter turn about z, taking
        // +x to +y.
        const float h = std::sqrt(0.5f);
        local[0].position = {1, 0, 0, 0};
        local[0].rotation = {0, 0, h, h};
        local[0].scale = {2, 2, 2, 0};
        transform.transform = {&tree, 1};
        Object_RegisterNewInstance(&transform);
        // Read only after registration, and it is the key under which the set looks the transform
        // up again.
        id = static_cast<uint32_t>(transform.instanceId);
        set = WatchedTransformSet_Create();
    }
    void TearDown() override {
        // The set goes first, while the tree and the registered transform it refers to still
        // exist; destroying it also waits for its job.
        WatchedTransformSet_Destroy();
        TransformTree_CompletePendingFence(&tree);
        Object_UnregisterInstance(&transform);
        transform.transform = {};
        TransformChangeService_Reset(TransformChangeService_Get());
    }
    // Valid only while the index is a real bit: the "none free" value would shift out of range,
    // which is why the first test asserts on it before calling this.
    uint64_t InterestBit() const { return uint64_t{1} << WatchedTransformSet_InterestBit; }
    uint32_t CallbackBit() const { return 1u << WatchedTransformSet_CallbackBit; }
    void ExpectPosition(float x, float y, float z) {
        float p[3];
        WatchedTransformSet_GetPosition(set, p, &transform);
        EXPECT_NEAR(p[0], x, 1e-5f);
        EXPECT_NEAR(p[1], y, 1e-5f);
        EXPECT_NEAR(p[2], z, 1e-5f);
    }
};

TEST_F(WatchedTransformSetTest, MovedAnchorIsRecomputedByTheGatherJob) {
    ASSERT_NE(WatchedTransformSet_InterestBit, kWatchedTransformNoBit);
    WatchedTransformSet_Add(set, &id);
    EXPECT_EQ(interest[1], InterestBit());
    EXPECT_EQ(system[1], CallbackBit());
    ExpectPosition(1, 0, 0);  // at the parent's origin

    local[1].position = {1, 0, 0, 0};
    // The test writes the local position straight into the array, so it raises the node's changed
    // bit, the tree's summary bit and the queue entry by hand. They are what leads the update to
    // this node.
    changed[1] |= InterestBit();
    tree.changedSummary |= InterestBit();
    TransformHierarchy_QueueChanged(TransformChangeService_Get(), &tree);
    WatchedTransformSet_Update(set);
    ExpectPosition(1, 2, 0);  // scaled to (2, 0, 0), turned to (0, 2, 0), moved by (1, 0, 0)
    // Gathering consumes the bit, so an anchor that stays still is not gathered again next time.
    EXPECT_EQ(changed[1], 0u);
}

TEST_F(WatchedTransformSetTest, ReferencesZeroIdsAndTheLastRemove) {
    const uint32_t zero = 0;
    WatchedTransformSet_Add(set, &zero);
    EXPECT_EQ(set->entries.count, 0u);
    WatchedTransformSet_Add(set, &id);
    WatchedTransformSet_Add(set, &id);
    // Two adds and one remove leave a count of 1, so the entry and the node's interest bit must
    // both survive.
    WatchedTransformSet_Remove(set, &id);
    ASSERT_NE(set->entries.Find(id), set->entries.End());
    EXPECT_EQ(set->entries.Find(id)->value.referenceCount, 1u);
    EXPECT_EQ(interest[1], InterestBit());
    // The count is 1 here, so a zero id that was wrongly counted would show up in the checks that
    // follow.
    WatchedTransformSet_Remove(set, &zero);
    WatchedTransformSet_Remove(set, &id);
    EXPECT_EQ(set->entries.Find(id), set->entries.End());
    EXPECT_EQ(interest[1], 0u);
    EXPECT_EQ(system[1], 0u);
}

TEST_F(WatchedTransformSetTest, PendingIdsResolveOnceLoadedOrBackOnTheirNode) {
    // Not in a hierarchy yet: pending, no bits anywhere.
    transform.transform = {};
    WatchedTransformSet_Add(set, &id);
    EXPECT_EQ(set->pendingIds.count, 1u);
    EXPECT_EQ(set->entries.Find(id)->value.pending, 1);
    EXPECT_EQ(interest[1], 0u);
    // Giving the transform its node is enough: no changed bit is raised, so the position below
    // comes from resolving the pending id.
    transform.transform = {&tree, 1};
    local[1].position = {1, 0, 0, 0};
    WatchedTransformSet_Update(set);
    EXPECT_EQ(set->pendingIds.count, 0u);
    EXPECT_EQ(set->entries.Find(id)->value.pending, 0);
    ExpectPosition(1, 2, 0);

    // Its node leaves the hierarchy: pending again until the next update.
    const uint32_t nodes[] = {1};
    // Only the notification is sent. The transform still names node 1, which lets the next update
    // resolve the same id again.
    TransformHierarchyCallbacks_NotifyDetached(&tree, nodes, 1);
    EXPECT_EQ(set->entries.Find(id)->value.pending, 1);
    EXPECT_EQ(interest[1], 0u);
    EXPECT_EQ(system[1], 0u);
    WatchedTransformSet_Update(set);
    EXPECT_EQ(interest[1], InterestBit());

    // A pending id removed leaves nothing behind.
    const uint32_t unknown = 0x7FFFFFF0u;
    // No object is expected under this id, so its entry stays pending and the remove has to clear
    // both tables.
    WatchedTransformSet_Add(set, &unknown);
    EXPECT_EQ(set->pendingIds.count, 1u);
    WatchedTransformSet_Remove(set, &unknown);
    EXPECT_EQ(set->pendingIds.count, 0u);
    EXPECT_EQ(set->entries.Find(unknown), set->entries.End());
}

TEST_F(WatchedTransformSetTest, ProbeBoundsFromTheVolumeTheBoundsComponentOrTheAnchor) {
    EnvironmentProbe volume(2);
    volume.captureType = 0;
    // Wider than 16 bits on purpose: 0x10005 & 0xFFFF = 5, the first index expected below.
    volume.recordIndex = 0x10005;
    struct Bounds : Component {
        Bounds() : Component(2) {}
    } boundsComponent;
    GameEntity entity(2);
    entity.components.label = 2;
    // The probe and the bounds component are both present, so the first call shows that a usable
    // probe wins over the bounds service.
    LabeledArray_PushBack(entity.components, ComponentEntry{40, &volume});
    LabeledArray_PushBack(entity.components, ComponentEntry{50, &boundsComponent});
    transform.owner = &entity;
    WatchedProbeHooks hooks;
    hooks.anchorBounds = [](const Component* component, AABB* out) {
        // Returning false for other components lets the search pass over the probe and go on to
        // the next one.
        if (dynamic_cast<const Bounds*>(component) == nullptr) return false;
        *out = {{1, 1, 1}, {3, 3, 3}};
        return true;
    };
    ScopedHooks<WatchedProbeHooks> probeHooks(g_watchedProbeHooks, hooks);

    const AABB item{{7, 7, 7}, {0.5f, 0.5f, 0.5f}};
    const float anchor[3] = {10, 20, 30};
    AABB out{};
    uint16_t a = 0, b = 0;
    EXPECT_EQ(WatchedTransformSet_ResolveProbeBounds(&transform, anchor, item, &out, &a, &b), &volume);
    // The item's own centre, not moved to the anchor's x of 10.
    EXPECT_EQ(out.center.x, 7.0f);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0xFFFF) << "a probe keeps no second index";

    volume.captureType = 1;  // a 2D capture is no volume either
    EXPECT_EQ(WatchedTransformSet_ResolveProbeBounds(&transform, anchor, item, &out, &a, &b), nullptr);
    volume.captureType = 0;
    volume.recordIndex = kProbeRecordIndexNone;  // no record: the bounds component's bounds at the anchor
    EXPECT_EQ(WatchedTransformSet_ResolveProbeBounds(&transform, anchor, item, &out, &a, &b), nullptr);
    // The service's centre is moved by the anchor, 1 + 20 = 21, while its extent of 3 stays as
    // reported.
    EXPECT_EQ(out.center.y, 21.0f);
    EXPECT_EQ(out.extent.z, 3.0f);
    EXPECT_EQ(a, 0xFFFF);
    EXPECT_EQ(b, 0xFFFF);

    probeHooks.Edit().anchorBounds = nullptr;  // no service: the item's extents about the anchor
    EXPECT_EQ(WatchedTransformSet_ResolveProbeBounds(&transform, anchor, item, &out, &a, &b), nullptr);
    // The item's centre of 7 is dropped for the anchor's z of 30; just its extents are kept.
    EXPECT_EQ(out.center.z, 30.0f);
    EXPECT_EQ(out.extent.x, 0.5f);
    // The entity is local to this test but the transform belongs to the fixture and lives until
    // tear-down, so the link is cut here.
    transform.owner = nullptr;
    LabeledArray_FreeAndReset(entity.components);
}

}  // namespace
}  // namespace orrery

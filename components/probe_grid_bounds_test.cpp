/*
 * Checks how the renderers below a transform are gathered into a world box, a local box and a
 * starting cell hint. The fixture links two transforms and installs hooks that answer renderer
 * queries from a map, so a test describes its renderers with Attach and then calls the function on
 * the parent. Results build up in a variable the caller passes in, so a test resets its box or
 * hint before it measures again.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "components/probe_grid_volume.h"
#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "math/transform_tree.h"
#include "objects/entities/game_entity.h"

namespace orrery {
namespace {

constexpr uint32_t kRendererClass = 30;

// The hook lambda captures nothing, so it reaches the running test's map through this pointer,
// which SetUp sets before it installs the hooks.
std::map<const Component*, ProbeGridRendererData>* g_data = nullptr;

// A parent transform at (3, 0, 0) and a child below it, each with an active
// owner; renderers are plain components whose data the test supplies.
struct ProbeGridBoundsTest : ::testing::Test {
    testing::TwoNodeTree nodes;
    TransformTree& tree = nodes.tree;
    GameEntity parentOwner{2}, childOwner{2};
    TransformComponent parent{2}, child{2};
    Component rendererA{2}, rendererB{2};
    std::map<const Component*, ProbeGridRendererData> data;
    static constexpr ClassIndexRange kRenderers{kRendererClass, 1};
    std::optional<ScopedHooks<ProbeGridRendererHooks>> renderers;

    void SetUp() override {
        nodes.local[0].position = {3, 0, 0, 0};
        parent.transform = {&tree, 0};
        child.transform = {&tree, 1};
        parent.owner = &parentOwner;
        child.owner = &childOwner;
        parentOwner.activeCache = childOwner.activeCache = 1;
        // This link lets a walk from the parent reach the child's renderers.
        LabeledArray_PushBack(parent.children, &child);
        g_data = &data;
        renderers.emplace(g_probeGridRendererHooks,
                          ProbeGridRendererHooks{[](Component* c, ProbeGridRendererData* out) {
                                                     const auto found = g_data->find(c);
                                                     if (found == g_data->end()) return false;
                                                     *out = found->second;
                                                     return true;
                                                 },
                                                 &kRenderers});
    }
    // Removes the hooks before the map they read goes away, and cuts the pointers between members
    // while their targets still exist.
    void TearDown() override {
        renderers.reset();
        LabeledArray_FreeAndReset(parent.children);
        for (GameEntity* e : {&parentOwner, &childOwner}) LabeledArray_FreeAndReset(e->components);
        parent.owner = child.owner = nullptr;
        rendererA.owner = rendererB.owner = nullptr;
        parent.transform = child.transform = {};
    }
    // Keeps a renderer's two boxes consistent: the local box is centred on zero with the world
    // extents, and the matrix moves it to the world centre, so both describe the same place.
    void Attach(GameEntity* owner, Component* renderer, const AABB& world, uint32_t state, int32_t cell) {
        renderer->owner = owner;
        LabeledArray_PushBack(owner->components, ComponentEntry{kRendererClass, renderer});
        ProbeGridRendererData d{};
        d.state = state;
        d.worldBounds = world;
        d.localBounds = {{0, 0, 0}, world.extent};
        // The layout is column-major: 0, 5, 10 and 15 are the diagonal, and 12 to 14 hold the
        // translation.
        d.localToWorld.m[0] = d.localToWorld.m[5] = d.localToWorld.m[10] = d.localToWorld.m[15] = 1.0f;
        d.localToWorld.m[12] = world.center.x;
        d.localToWorld.m[13] = world.center.y;
        d.localToWorld.m[14] = world.center.z;
        d.probeCellIndex = cell;
        data[renderer] = d;
    }
    static MinMaxBox Empty() {
        MinMaxBox b;
        b.min = {kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]};
        b.max = {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]};
        return b;
    }
};

TEST_F(ProbeGridBoundsTest, WorldBoundsFromDrawnRenderersOfActiveOwners) {
    Attach(&parentOwner, &rendererA, {{0, 0, 0}, {1, 1, 1}}, 0x10000, 4);
    Attach(&childOwner, &rendererB, {{5, 0, 0}, {1, 2, 1}}, 0x10000, 9);
    MinMaxBox box = Empty();
    ProbeGridVolume_AccumulateWorldBounds(&parent, &box);
    // A covers x from -1 to 1 and B from 4 to 6, so the union runs from -1 to 6; the lowest y
    // comes from B, 0 - 2.
    EXPECT_EQ(box.min.x, -1.0f);
    EXPECT_EQ(box.max.x, 6.0f);
    EXPECT_EQ(box.min.y, -2.0f);

    // Not drawn, or on an inactive entity: ignored.
    data[&rendererB].state = 0x18000;
    // The state still holds 0x10000; the added 0x8000 is what drops B, leaving A's upper edge at
    // 1.
    box = Empty();
    ProbeGridVolume_AccumulateWorldBounds(&parent, &box);
    EXPECT_EQ(box.max.x, 1.0f);
    // Restored first, so that the inactive owner is the one reason left to skip B.
    data[&rendererB].state = 0x10000;
    childOwner.activeCache = 0;
    box = Empty();
    ProbeGridVolume_AccumulateWorldBounds(&parent, &box);
    EXPECT_EQ(box.max.x, 1.0f);
}

TEST_F(ProbeGridBoundsTest, FallbacksWithoutRenderers) {
    // World: the unit box about the transform's position.
    MinMaxBox box = Empty();
    ProbeGridVolume_AccumulateWorldBounds(&parent, &box);
    EXPECT_EQ(box.min.x, 2.5f);
    EXPECT_EQ(box.max.x, 3.5f);
    // A renderer with zero extents does not count either.
    Attach(&childOwner, &rendererB, {{9, 9, 9}, {0, 0, 0}}, 0x10000, 1);
    box = Empty();
    ProbeGridVolume_AccumulateLocalBounds(&parent, &box);
    EXPECT_EQ(box.min.x, LocalFallbackCenter[0] - LocalFallbackExtents[0]);
    EXPECT_EQ(box.max.z, LocalFallbackCenter[2] + LocalFallbackExtents[2]);
}

TEST_F(ProbeGridBoundsTest, LocalBoundsThroughTheWorldToLocalMatrix) {
    Attach(&childOwner, &rendererB, {{5, 0, 0}, {1, 2, 1}}, 0x10000, 9);
    MinMaxBox box = Empty();
    ProbeGridVolume_AccumulateLocalBounds(&parent, &box);  // the parent sits at x = 3
    // B is centred at world x = 5, which is 2 as seen from the parent at 3; with extent 1 that
    // gives 1 to 3.
    EXPECT_FLOAT_EQ(box.min.x, 1.0f);
    EXPECT_FLOAT_EQ(box.max.x, 3.0f);
    EXPECT_FLOAT_EQ(box.max.y, 2.0f);
}

TEST_F(ProbeGridBoundsTest, CellHintFromTheFirstRendererDepthFirst) {
    Attach(&childOwner, &rendererB, {{5, 0, 0}, {1, 1, 1}}, 0x10000, 9);
    int32_t hint = -1;
    ProbeGridVolume_FindCellHint(&parent, &hint);
    EXPECT_EQ(hint, 9);
    // Attached later than the child's renderer yet found first, so the order comes from the
    // hierarchy.
    Attach(&parentOwner, &rendererA, {{0, 0, 0}, {1, 1, 1}}, 0x10000, 4);
    hint = -1;
    ProbeGridVolume_FindCellHint(&parent, &hint);
    EXPECT_EQ(hint, 4);  // the parent's own renderer comes first
    hint = 12;
    ProbeGridVolume_FindCellHint(&parent, &hint);
    EXPECT_EQ(hint, 12);  // a hint already found is kept
}

}  // namespace
}  // namespace orrery

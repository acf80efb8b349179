/*
 * Checks the handle-based world queries against small scenes of boxes built through the shared
 * fixture, with positions chosen so that expected hits can be worked out by hand. Output records
 * are first filled with 0xAB where a test must tell a written zero from an untouched byte. The
 * last test swaps in its own manager and a spy hook to see what the capsule overlap hands on and
 * how often it syncs.
 */
#include "physics2d/world_queries_2d.h"

#include <cstring>
#include <optional>

#include "physics2d/physics2d_test_support.h"

namespace orrery {
namespace {

using WorldQueries2DTest = Physics2DTest;

// Accepts any layer and the full float range. The fields left at zero keep the angle test and
// flagged contacts off, so a test can narrow one condition on a copy.
PhysicsQueryFilter AllLayers() {
    PhysicsQueryFilter filter{};
    filter.layerTestOn = 1;
    filter.layerMask = 0xFFFFFFFFu;
    filter.rangeMin = -3.402823466e38f;
    filter.rangeMax = 3.402823466e38f;
    filter.maxNormalAngle = 360;
    return filter;
}

// Compares raw bytes, not fields, so it also catches a field that was skipped or written past the
// expected count.
bool AllBytes(const void* data, size_t size, uint8_t value) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

TEST_F(WorldQueries2DTest, StatusOfKnownUnknownAndEmptyWorlds) {
    const uint32_t unknown = 999;
    EXPECT_TRUE(PhysicsWorld2D_IsValid(&handle));
    EXPECT_FALSE(PhysicsWorld2D_IsValid(&unknown));
    EXPECT_TRUE(PhysicsWorld2D_IsEmpty(&unknown));
    // The fixture's world has no boxes yet: it is valid and empty at once, while the unknown
    // handle is empty without being valid.
    EXPECT_TRUE(PhysicsWorld2D_IsEmpty(&handle));
    world->worldIntValue = 4;
    world->worldFloatValue = 2.5f;
    EXPECT_EQ(PhysicsWorld2D_GetIntValue(&handle), 4);
    EXPECT_EQ(PhysicsWorld2D_GetFloatValue(&handle), 2.5f);
    EXPECT_EQ(PhysicsWorld2D_GetIntValue(&unknown), 0);
    EXPECT_EQ(PhysicsWorld2D_GetFloatValue(&unknown), 0.0f);
    Box(1, {0, 0}, {{1, 1}});
    EXPECT_FALSE(PhysicsWorld2D_IsEmpty(&handle));
}

// The box is centred at x = 5 with half extents of 1, so its near face is at x = 4 and the ray
// along x stops there after 4 units. The ray along y stays at x = 0 and misses.
TEST_F(WorldQueries2DTest, SingleFormsWriteTheHitOrAZeroRecord) {
    ShapeComponent2D* box = Box(7, {5, 0}, {{1, 1}});
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 origin{0, 0};
    const b2Vec2 right{1, 0};
    const b2Vec2 up{0, 1};
    CastHitRecord hit;
    std::memset(&hit, 0xAB, sizeof hit);
    WorldQuery2D_RaySingle(&handle, &origin, &up, 10, &filter, &hit);
    EXPECT_TRUE(AllBytes(&hit, sizeof hit, 0));  // nothing hit: 36 zero bytes

    WorldQuery2D_RaySingle(&handle, &origin, &right, 10, &filter, &hit);
    EXPECT_EQ(hit.colliderId, box->instanceId);
    EXPECT_NEAR(hit.pointX, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normalX, -1.0f, 1e-4f);

    WorldQuery2D_CircleSingle(&handle, &origin, 0.5f, &right, 10, &filter, &hit);
    EXPECT_EQ(hit.colliderId, 7);
    // The circle's leading edge starts at 0.5, so it touches the face at 4 after 3.5 of the 10
    // units.
    EXPECT_NEAR(hit.fraction * 10, 3.5f, 0.05f);

    const b2Vec2 size{1, 1};
    WorldQuery2D_BoxSingle(&handle, &origin, &size, 45, &right, 10, &filter, &hit);
    EXPECT_EQ(hit.colliderId, 7);

    const uint32_t unknown = 999;
    // The record still holds the earlier hit, so it is filled again to prove that an unknown world
    // also writes zeros.
    std::memset(&hit, 0xAB, sizeof hit);
    WorldQuery2D_RaySingle(&unknown, &origin, &right, 10, &filter, &hit);
    EXPECT_TRUE(AllBytes(&hit, sizeof hit, 0));
}

TEST_F(WorldQueries2DTest, ArrayFormsCopyAtMostTheCountAndRefuseNonPositiveCounts) {
    // Boxes are centred at x = 3, 6, 9 and 12, so the line to x = 20 crosses four of them and the
    // count of 2 is what limits the result.
    for (int i = 0; i < 4; ++i) Box(10 + i, {3.0f + 3 * i, 0}, {{1, 1}});
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 start{0, 0};
    const b2Vec2 end{20, 0};
    CastHitRecord records[3];
    std::memset(records, 0xAB, sizeof records);
    // INT32_MIN is the negative count furthest from zero; it must be refused before it is used as
    // a size.
    for (int32_t count : {0, -1, INT32_MIN}) {
        const HitArrayView view{records, count};
        EXPECT_EQ(WorldQuery2D_LineArray(&handle, &start, &end, &filter, &view), 0) << count;
    }
    EXPECT_TRUE(AllBytes(records, sizeof records, 0xAB));

    const HitArrayView two{records, 2};
    EXPECT_EQ(WorldQuery2D_LineArray(&handle, &start, &end, &filter, &two), 2);
    EXPECT_EQ(records[0].colliderId, 10);  // nearest first
    EXPECT_EQ(records[1].colliderId, 11);
    EXPECT_TRUE(AllBytes(&records[2], sizeof records[2], 0xAB));  // nothing past the count
}

TEST_F(WorldQueries2DTest, MaskedRaySingleOnAnEmptyWorldIsZeroAndLayersFilter) {
    const b2Vec2 origin{0, 0};
    const b2Vec2 right{1, 0};
    CastHitRecord hit;
    std::memset(&hit, 0xAB, sizeof hit);
    WorldQuery2D_MaskedRaySingle(&handle, &origin, &right, 10, -1, &hit);
    EXPECT_TRUE(AllBytes(&hit, sizeof hit, 0));

    Box(1, {3, 0}, {{1, 1}}, 2);
    Box(2, {6, 0}, {{1, 1}}, 5);
    // The nearer box is on layer 2 and the mask has just bit 5 set, so the ray must pass the first
    // box and report the one behind it.
    WorldQuery2D_MaskedRaySingle(&handle, &origin, &right, 10, 1 << 5, &hit);
    EXPECT_EQ(hit.colliderId, 2);
}

TEST_F(WorldQueries2DTest, FirstObjectOverlaps) {
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 inside{0.5f, 0.5f};
    EXPECT_EQ(WorldOverlap2D_PointFirstCollider(&handle, &inside, &filter), nullptr);  // empty world
    ShapeComponent2D* box = Box(3, {0, 0}, {{1, 1}});
    EXPECT_EQ(WorldOverlap2D_PointFirstCollider(&handle, &inside, &filter), box);
    // The box ends at x = 1, which leaves a gap of 1.2 to the circle's centre: a radius of 1.0
    // falls short and 1.3 reaches.
    const b2Vec2 near{2.2f, 0};
    EXPECT_EQ(WorldOverlap2D_CircleFirstCollider(&handle, &near, 1.0f, &filter), nullptr);
    EXPECT_EQ(WorldOverlap2D_CircleFirstCollider(&handle, &near, 1.3f, &filter), box);
    // A long thin box turned by 90 degrees reaches down into the collider.
    const b2Vec2 above{0, 3};
    // Lying flat at y = 3 this box spans y from 2.9 to 3.1, clear of the collider's top at y = 1.
    // Turned by 90 degrees it spans 0.5 to 5.5 and overlaps.
    const b2Vec2 size{5, 0.2f};
    EXPECT_EQ(WorldOverlap2D_BoxFirstCollider(&handle, &above, &size, 0, &filter), nullptr);
    EXPECT_EQ(WorldOverlap2D_BoxFirstCollider(&handle, &above, &size, 90, &filter), box);
    // With its length of 5 along y the capsule reaches down to 3 - 2.5 = 0.5, below the collider's
    // top. Lying along x it would miss, so the hit also pins down direction 0.
    const b2Vec2 capsule{0.5f, 5};
    EXPECT_EQ(WorldOverlap2D_KindFourFirstCollider(&handle, &above, &capsule, 0, 0, &filter), box);
    PhysicsQueryFilter otherLayers = filter;
    otherLayers.layerMask = ~1u;
    EXPECT_EQ(WorldOverlap2D_PointFirstCollider(&handle, &inside, &otherLayers), nullptr);
}

TEST_F(WorldQueries2DTest, CollectCircleKeepsAtMostTheCapacity) {
    // The five boxes all lie within the radius of 10, so the capacity decides the first answer of
    // 3.
    for (int i = 0; i < 5; ++i) Box(20 + i, {float(i), 0}, {{0.4f, 0.4f}});
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 centre{2, 0};
    LabeledArray<ShapeComponent2D*> results;
    LabeledArray_Init(results, 1);
    EXPECT_EQ(WorldOverlap2D_CollectCircle(&handle, &centre, 10, &filter, 3, &results), 3);
    EXPECT_EQ(WorldOverlap2D_CollectCircle(&handle, &centre, 10, &filter, 0, &results), 0);
    LabeledArray_Free(results);
}

TEST_F(WorldQueries2DTest, DerivedFilterCombinesOwnerColliderAndBodyLayers) {
    ShapeComponent2D* collider = Box(1, {0, 0}, {{1, 1}}, 7);
    collider->includeMask = 0b0110;
    collider->excludeMask = 0;
    g_staticSettingsObject->layerCollisionMatrix[7] = 0b1000;
    BodyComponent2D* body = Body_Component(collider->shapes.data[0]->GetBody());
    body->maskA = 0b0001;
    body->maskB = 0b0100;
    g_staticSettingsObject->flagSetting1 = 0;
    PhysicsQueryFilter filter = ShapeComponent2D_DeriveFilter(collider);
    // The includes 0b0110, 0b1000 and 0b0001 join to 0b1111, and the body's exclude 0b0100 takes
    // out one bit.
    EXPECT_EQ(filter.layerMask, 0b1011u);
    EXPECT_EQ(filter.flaggedContactsOn, 0);
    EXPECT_EQ(filter.layerTestOn, 1);
    EXPECT_EQ(filter.angleTestOn, 0);

    // Excluded layers win over included ones.
    ShapeComponent2D* onFour = Box(2, {0, 0}, {{1, 1}}, 4);
    onFour->includeMask = 1u << 4;
    onFour->excludeMask = 1u << 4;
    EXPECT_EQ(ShapeComponent2D_DeriveFilter(onFour).layerMask & (1u << 4), 0u);

    // Without fixtures the body masks do not count.
    ShapeComponent2D* bare = Bare(3, 7);
    // The body is not reached without a fixture, which leaves the 0b1000 set above for layer 7.
    EXPECT_EQ(ShapeComponent2D_DeriveFilter(bare).layerMask, 0b1000u);
}

// What the capsule query hands its record maker, whose record it then runs.
struct CapsuleSpy {
    // The hook is a plain function pointer and cannot capture, so the spy records into static
    // members. It keeps the filter's address to prove that no copy was passed, and a copy of its
    // contents as they were during the call.
    static inline float radians = 0;
    static inline const PhysicsQueryFilter* filter = nullptr;
    static inline PhysicsQueryFilter seen{};
    static void Make(WorldOverlap2DContext* c, PhysicsWorld2D* space, const b2Vec2* centre, const b2Vec2* size,
                     int32_t direction, float angle, const PhysicsQueryFilter* f,
                     LabeledArray<ShapeComponent2D*>* results) {
        radians = angle;
        filter = f;
        seen = *f;
        // Forwards to the real maker so that the run step gets a complete context and the query
        // still finds colliders.
        WorldOverlap2D_PrepareKindFour(c, space, centre, size, direction, angle, f, results);
    }
};

TEST_F(WorldQueries2DTest, CapsuleOverlapHandsOnRadiansAndTheCallersFilterAndCircleOverlapNeverSyncs) {
    CountingService service;
    PhysicsWorldManager2D* saved = manager;
    // The counting manager must be current before the world is created and queried, because
    // handles are resolved through whichever manager is set. The fixture's world and manager are
    // redirected so that Box builds in the new world.
    PhysicsWorldManager2D_Set(&service);
    world = PhysicsWorldManager2D_CreateWorld(&service, {0, 0});
    manager = &service;
    ShapeComponent2D* first = Box(2, {0, 0}, {{0.5f, 0.5f}});
    ShapeComponent2D* second = Box(1, {0.8f, 0}, {{0.5f, 0.5f}});
    // Held in an optional so that the hook can be removed before the rest of the clean-up instead
    // of at the end of the scope.
    std::optional<ScopedHooks<CapsuleOverlap2DHooks>> make;
    make.emplace(SimSpace2D_MakeCapsuleOverlapQuery, CapsuleOverlap2DHooks{&CapsuleSpy::Make});

    PhysicsQueryFilter filter = AllLayers();
    filter.rangeMin = 5;  // reversed: a sanitised copy would put them in order
    filter.rangeMax = -5;
    LabeledArray<ShapeComponent2D*> results{};
    LabeledArray_Init(results, 1);
    const b2Vec2 centre{0.4f, 0}, size{1, 2};
    const int32_t n = WorldOverlap2D_CapsuleAll(world->handle, &centre, &size, 0, 45, &filter, &results);
    EXPECT_FLOAT_EQ(CapsuleSpy::radians, 0.78539816f);
    EXPECT_EQ(CapsuleSpy::filter, &filter);
    EXPECT_EQ(CapsuleSpy::seen.rangeMin, 5.0f) << "handed over unsanitised";
    ASSERT_EQ(n, 2);
    // The order in which overlaps are found is not part of the contract, so either order passes.
    EXPECT_TRUE((results.data[0] == first && results.data[1] == second) ||
                (results.data[0] == second && results.data[1] == first));
    EXPECT_EQ(service.syncs, 1);

    // Empties the list but keeps its storage, so the circle queries start without the capsule's
    // results.
    results.count = 0;
    EXPECT_EQ(SimSpace2D_CircleOverlapAll(world, &centre, 0.25f, &filter, &results), 2);
    EXPECT_EQ(SimSpace2D_CircleOverlapAll(nullptr, &centre, 0.25f, &filter, &results), 0);
    EXPECT_EQ(service.syncs, 1) << "the circle form makes no sync call";

    make.reset();
    LabeledArray_Free(results);
    PhysicsWorldManager2D_Set(saved);
    // The fixture's lists outlive this test body while service is a local, so their entries are
    // dropped while service still exists.
    colliders.clear();
    bodies.clear();
}

}  // namespace
}  // namespace orrery

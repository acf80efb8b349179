/*
 * Exercises manual stepping, ignored pairs, contact tests, closest points and distances. Many
 * tests use bare colliders and contact records added by hand, so state, layer and normal can be
 * set exactly; the others build boxes and let Box2D supply the geometry. The fixture replaces the
 * contact refresh with a recorder, and the one test that needs real collision filtering removes it
 * first. Expected distances allow for the radius Box2D adds around polygons.
 */
#include "physics2d/world_control_2d.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "physics2d/physics2d_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Instance ids in the order they were refreshed. The recording lambda captures nothing, so it
// needs a variable outside the fixture, and SetUp empties it for each test.
std::vector<int32_t> g_refreshed;

class WorldControl2DTest : public Physics2DTest {
protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        g_refreshed.clear();
        refresh.emplace(g_shapeContactHooks, ShapeContactHooks{[](ShapeComponent2D* c) {
                            g_refreshed.push_back(c->instanceId);
                        }});
    }
    void TearDown() override {
        refresh.reset();  // before the module's uninstall clears the slot
        Physics2DTest::TearDown();
    }
    std::optional<ScopedHooks<ShapeContactHooks>> refresh;
};

// The switches start at zero, so the layer and angle tests are off and trigger contacts are
// refused until a test turns them on. The range spans the finite floats and the angles reach 360.
PhysicsQueryFilter Open() {
    PhysicsQueryFilter filter{};
    filter.rangeMin = -3.402823466e38f;
    filter.rangeMax = 3.402823466e38f;
    filter.maxNormalAngle = 360;
    return filter;
}

TEST_F(WorldControl2DTest, IgnoredPairsAreKeyedByInstanceIdAndRefreshLowerFirst) {
    // The larger id is passed first, so the checks below show that the key and the refreshes go by
    // id and not by argument order.
    ShapeComponent2D* a = Bare(10);
    ShapeComponent2D* b = Bare(4);
    PhysicsWorld2D_SetPairIgnored(a, b, true);
    ASSERT_EQ(world->ignoredPairs.count, 1u);
    const IgnoredPairBucket& bucket = *world->ignoredPairs.begin();
    EXPECT_EQ(bucket.key.first, b);
    EXPECT_EQ(bucket.key.second, a);
    EXPECT_EQ(bucket.value, 1u);
    EXPECT_EQ(g_refreshed, (std::vector<int32_t>{4, 10}));
    EXPECT_TRUE(PhysicsWorld2D_IsPairIgnored(a, b));
    EXPECT_TRUE(PhysicsWorld2D_IsPairIgnored(b, a));

    PhysicsWorld2D_SetPairIgnored(b, a, true);  // twice: still one entry
    EXPECT_EQ(world->ignoredPairs.count, 1u);

    // Clearing the record separates the refreshes of removing a pair from those of adding it.
    g_refreshed.clear();
    ShapeComponent2D* c = Bare(2);
    PhysicsWorld2D_SetPairIgnored(a, c, false);  // never ignored: no refresh
    EXPECT_TRUE(g_refreshed.empty());
    PhysicsWorld2D_SetPairIgnored(a, b, false);
    EXPECT_EQ(world->ignoredPairs.count, 0u);
    EXPECT_FALSE(PhysicsWorld2D_IsPairIgnored(a, b));
    EXPECT_EQ(g_refreshed, (std::vector<int32_t>{4, 10}));

    // A collider paired with itself or with null has no shared world, so nothing is stored or
    // refreshed.
    g_refreshed.clear();
    PhysicsWorld2D_SetPairIgnored(a, a, true);
    PhysicsWorld2D_SetPairIgnored(a, nullptr, true);
    PhysicsWorld2D_SetPairIgnored(nullptr, a, true);
    EXPECT_EQ(world->ignoredPairs.count, 0u);
    EXPECT_TRUE(g_refreshed.empty());
    EXPECT_FALSE(PhysicsWorld2D_IsPairIgnored(nullptr, nullptr));
}

TEST_F(WorldControl2DTest, CollidersInDifferentWorldsNeverTouchNorAreIgnored) {
    PhysicsWorld2D* other = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
    ShapeComponent2D* a = Bare(1);
    ShapeComponent2D* b = Bare(2, 0, other);
    // The record sits in a's own world and is touching, so the false answers below can only come
    // from the two worlds being different.
    PhysicsContacts2D_Add(&world->contacts, a, b, kContactTouching);
    PhysicsWorld2D_SetPairIgnored(a, b, true);
    EXPECT_FALSE(PhysicsWorld2D_IsPairIgnored(a, b));
    EXPECT_FALSE(ShapeComponent2D_HasContactWith(a, b));
}

TEST_F(WorldControl2DTest, IgnoringAPairStopsBox2DCollisions) {
    refresh.reset();  // the module's refilter
    ShapeComponent2D* a = Box(1, {0, 0}, {{1, 1}});
    // Half-widths of 1 at a distance of 1.5 make the boxes overlap by 0.5. One body is dynamic
    // because Box2D makes no contact between two bodies that are not.
    ShapeComponent2D* b = Box(2, {1.5f, 0}, {{1, 1}}, 0, nullptr, false, b2_dynamicBody);
    EXPECT_TRUE(PhysicsWorld2D_StepManually(&handle, 1.0f / 60, 8));
    EXPECT_TRUE(ShapeComponent2D_HasContactWith(a, b));
    PhysicsWorld2D_SetPairIgnored(a, b, true);
    // Another step runs with the pair in the ignored set before the contact is asked for again.
    PhysicsWorld2D_StepManually(&handle, 1.0f / 60, 8);
    EXPECT_FALSE(ShapeComponent2D_HasContactWith(a, b));
}

TEST_F(WorldControl2DTest, ManualSteppingOfAManagedWorldNeedsModeTwo) {
    // Makes the fixture's world the managed one, which brings the simulation mode into play.
    manager->managedHandle = handle;
    g_staticSettingsObject->simulationMode = 1;
    {
        // The braces end this capture before the second one begins, so each counts its own
        // message.
        LogCapture log;
        EXPECT_FALSE(PhysicsWorld2D_StepManually(&handle, 1.0f / 60, 8));
        EXPECT_EQ(log.Count(), 1u);
    }
    g_staticSettingsObject->simulationMode = 2;
    EXPECT_TRUE(PhysicsWorld2D_StepManually(&handle, 1.0f / 60, 8));
    EXPECT_FALSE(PhysicsWorld2D_StepManually(&handle, -1.0f, 8));  // the step's own answer
    // This handle is not the managed one, so it passes the mode check and fails in the world
    // lookup.
    const uint32_t unknown = 999;
    LogCapture log;
    EXPECT_FALSE(PhysicsWorld2D_StepManually(&unknown, 1.0f / 60, 8));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(PhysicsWorldManager2D_Invoke(), 1);
}

TEST_F(WorldControl2DTest, ContactTestsFollowStateLayersRangeFlagsAndAngles) {
    ShapeComponent2D* a = Bare(1, 0);
    ShapeComponent2D* b = Bare(2, 3);
    ContactRecord2D* contact = PhysicsContacts2D_Add(&world->contacts, a, b, kContactApart);
    ContactRecord2D_PushSample(contact, NativeContactSample2D_Make(0, 1, 0, 0));  // up, as seen from a
    EXPECT_FALSE(ShapeComponent2D_HasContactWith(a, b));                 // state 2 does not touch
    // The touching flag was already set when the record was added, so changing the state alone
    // turns the answer to true. Clearing the flag below then shows that it is needed too.
    contact->state = kContactTouchingPersisted;
    EXPECT_TRUE(ShapeComponent2D_HasContactWith(b, a));
    contact->touching = 0;
    EXPECT_FALSE(ShapeComponent2D_HasContactWith(a, b));
    contact->touching = 1;

    PhysicsQueryFilter filter = Open();
    // The stored normal (0, 1) is at 90 degrees for a and, once negated, at -90 for b. A range of
    // 80 to 100 therefore accepts a's view and refuses b's.
    filter.angleTestOn = 1;
    filter.minNormalAngle = 80;
    filter.maxNormalAngle = 100;
    EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(a, b, &filter));   // 90 degrees from a
    EXPECT_FALSE(ShapeComponent2D_HasContactFiltered(b, a, &filter));  // -90 from b
    EXPECT_TRUE(ShapeComponent2D_HasAnyContactFiltered(a, &filter));
    EXPECT_FALSE(ShapeComponent2D_HasAnyContactFiltered(b, &filter));
    // Inverting the angle test turns b's refused -90 degrees into a pass.
    filter.angleTestInverted = 1;
    EXPECT_TRUE(ShapeComponent2D_HasAnyContactFiltered(b, &filter));
    filter.angleTestInverted = 0;

    // Reversed or NaN angle ranges are sanitised before use.
    PhysicsQueryFilter reversed = filter;
    // The bounds are now 100 and 80. The 90 degrees seen from a passes only if they are put back
    // in order.
    std::swap(reversed.minNormalAngle, reversed.maxNormalAngle);
    EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(a, b, &reversed));
    PhysicsQueryFilter nan = filter;
    nan.minNormalAngle = std::nanf("");
    nan.maxNormalAngle = std::nanf("");  // becomes [0, 360]
    EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(b, a, &nan));

    filter.layerTestOn = 1;
    // The mask holds bit 0 while layer 3 needs bit 3, so the angle that passed before no longer
    // helps.
    filter.layerMask = 1u << 0;  // b's owner is on layer 3
    EXPECT_FALSE(ShapeComponent2D_HasContactFiltered(a, b, &filter));
    EXPECT_FALSE(ShapeComponent2D_HasAnyContactFiltered(a, &filter));
    filter.layerMask = 1u << 3;
    EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(a, b, &filter));
    EXPECT_TRUE(ShapeComponent2D_HasContactInLayers(a, 1u << 3));
    EXPECT_FALSE(ShapeComponent2D_HasContactInLayers(a, 1u << 4));

    // A flagged contact answers the filter's flag, after the range test.
    contact->isTrigger = 1;
    // With this flag off both filtered tests refuse the contact, although its layer and angle
    // would pass.
    filter.flaggedContactsOn = 0;
    EXPECT_FALSE(ShapeComponent2D_HasContactFiltered(a, b, &filter));
    EXPECT_FALSE(ShapeComponent2D_HasAnyContactFiltered(a, &filter));
    EXPECT_TRUE(ShapeComponent2D_HasContactInLayers(a, 1u << 3));  // flagged contacts count here
    filter.flaggedContactsOn = 1;
    EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(b, a, &filter) == false);  // b sees a on layer 0
    // The angle range is still 80 to 100, which b's -90 degrees would fail, so the pass shows that
    // a trigger contact is answered before the angles are looked at.
    filter.layerMask = 0xFFFFFFFFu;
    EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(b, a, &filter));  // flagged: no angle test
    // A range of 5 to 6 leaves out depth 0 and refuses the contact even though trigger contacts
    // are wanted, so the range test must come before the trigger answer.
    filter.rangeFlagA = 1;
    filter.rangeMin = 5;
    filter.rangeMax = 6;  // every collider lies at depth 0
    EXPECT_FALSE(ShapeComponent2D_HasContactFiltered(b, a, &filter));
    EXPECT_FALSE(ShapeComponent2D_HasAnyContactFiltered(a, &filter));
}

TEST_F(WorldControl2DTest, ClosestPointOfABox) {
    ShapeComponent2D* box = Box(1, {0, 0}, {{1, 1}});
    struct Case {
        b2Vec2 point;
        b2Vec2 expected;
    };
    // Box2D surrounds a polygon with a thin radius, so the nearest point to (5, 0) lies at 1 plus
    // that radius, not at 1.
    const Case cases[] = {
        {{5, 0}, {1 + b2_polygonRadius, 0}},
        {{0, -4}, {0, -1 - b2_polygonRadius}},
        {{0.25f, 0.5f}, {0.25f, 0.5f}},  // inside: the point itself
    };
    for (const Case& c : cases) {
        // Starts far from every expected point, so a call that wrote nothing would fail the
        // checks.
        b2Vec2 out{99, 99};
        ShapeComponent2D_ClosestPoint(&c.point, box, &out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
    }
    // A point that is not finite is handed back unchanged, as is any point when the collider is
    // null or has no fixtures.
    const b2Vec2 nan{std::nanf(""), 0};
    b2Vec2 out{1, 1};
    ShapeComponent2D_ClosestPoint(&nan, box, &out);
    EXPECT_TRUE(std::isnan(out.x));
    const b2Vec2 p{3, 4};
    ShapeComponent2D_ClosestPoint(&p, nullptr, &out);
    EXPECT_EQ(out.x, 3);
    ShapeComponent2D_ClosestPoint(&p, Bare(2), &out);
    EXPECT_EQ(out.y, 4);
}

TEST_F(WorldControl2DTest, ClosestPointTakesTheNearestFixture) {
    // From x = 5 the first box's side at 1 is 4 away and the second's at 3 is only 2 away, so the
    // second must win whatever the order of the fixtures.
    ShapeComponent2D* collider = Box(1, {0, 0}, {{1, 1}, {3, 0.5f}});
    const b2Vec2 point{5, 0};
    b2Vec2 out{};
    ShapeComponent2D_ClosestPoint(&point, collider, &out);
    EXPECT_NEAR(out.x, 3 + b2_polygonRadius, 1e-5f);
}

TEST_F(WorldControl2DTest, DistanceBetweenBoxesAndDefaults) {
    ShapeComponent2D* a = Box(1, {0, 0}, {{1, 1}});
    ShapeComponent2D* b = Box(2, {5, 0}, {{1, 1}});  // 3 units apart
    ColliderDistanceResult result{};
    ShapeComponent2D_Distance(a, b, &result);
    // The same computation with the bodies' own transforms; comparing bytes shows that the wrapper
    // passes on every field unaltered.
    ColliderDistanceResult direct{};
    ColliderDistance_Compute(&direct, a, a->shapes.data[0]->GetBody()->GetTransform(), b,
                             b->shapes.data[0]->GetBody()->GetTransform());
    EXPECT_EQ(std::memcmp(&result, &direct, sizeof result), 0);
    // The centres are 5 apart and each box takes up 1, which leaves 3, less one polygon radius for
    // each box.
    EXPECT_NEAR(result.distance, 3 - 2 * b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(result.normalX, 1, 1e-5f);

    const b2Vec2 pa{0, 0};
    const b2Vec2 pb{0, 10};
    // The poses override b's body at (5, 0). Turned by 45 degrees, a reaches up to the square root
    // of 2, about 1.414, and b's lower side is at 9, so the gap is about 7.586 before the radii.
    ShapeComponent2D_DistanceAtPoses(a, &pa, 45, b, &pb, 0, &result);
    EXPECT_NEAR(result.distance, 10 - 1 - std::sqrt(2.0f) - 2 * b2_polygonRadius, 1e-4f);

    ColliderDistanceResult expectedDefault;
    const float v = DistanceDefaultVector;
    expectedDefault = {v, v, v, v, v, v, 0, 0};
    // A collider without fixtures and a null on either side must all give the default result.
    for (auto [x, y] : std::vector<std::pair<ShapeComponent2D*, ShapeComponent2D*>>{
             {a, Bare(3)}, {nullptr, b}, {a, nullptr}}) {
        // Fills the result with a pattern that is not zero, so any byte the call left unwritten
        // would show in the comparison. It is filled again before the second function for the same
        // reason.
        std::memset(&result, 0xAB, sizeof result);
        ShapeComponent2D_Distance(x, y, &result);
        EXPECT_EQ(std::memcmp(&result, &expectedDefault, sizeof result), 0);
        std::memset(&result, 0xAB, sizeof result);
        ShapeComponent2D_DistanceAtPoses(x, &pa, 0, y, &pb, 0, &result);
        EXPECT_EQ(std::memcmp(&result, &expectedDefault, sizeof result), 0);
    }
}

}  // namespace
}  // namespace orrery

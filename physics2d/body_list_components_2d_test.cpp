/*
 * Checks the setters from outside, through the stored fields, the notification count and the
 * effect each follow-up leaves behind. A subclass counts the virtual apply calls, a spy installed
 * in the hook slot counts the engine ones, and real Box2D bodies in the fixture's world show the
 * waking. The counts run on through a test, so each expected total includes the calls before it.
 * The last tests cover the unclamped vectors and the parent links of the class records.
 */
#include "physics2d/body_list_components_2d.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <box2d/box2d.h>

#include "physics2d/joint_test_support.h"
#include "physics2d/physics_units_2d.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Counts the apply operation the Apply setters end with.
template <class Kind>
class ApplyCounting : public Kind {
public:
    using Kind::Kind;
    // Overrides the base's virtual method, so the count rises only when a setter really ends in
    // its Apply step.
    void ApplyBodyListSettings() override { ++applied; }
    int applied = 0;
};

// The hook field is a plain function pointer and can carry no object, so the count has to be
// static. It outlives a test, and whoever uses it sets it to zero first.
struct EngineApplySpy {
    static inline int calls = 0;
    static void Apply(BodyListComponentE2D*) { ++calls; }
};

class BodyListComponents2DTest : public JointTest {
protected:
    // The spy hooks are dropped before the base fixture is torn down. In tests that never filled
    // the optional, reset does nothing.
    void TearDown() override {
        applyFlags.reset();
        JointTest::TearDown();
    }
    // Adds a body of the given type to the fixture's world and appends a record naming it; the
    // braces zero the record's engineData. The body belongs to the world, so the returned pointer
    // is only for looking at it.
    b2Body* ListBody(BodyListComponent2D* list, b2BodyType type) {
        b2BodyDef def;
        def.type = type;
        b2Body* body = PhysicsWorld2D_AddBody(world, def, nullptr);
        BodyListRecord2D record{};
        record.body = body;
        LabeledArray_PushBack(list->bodies, record);
        return body;
    }
    std::optional<ScopedHooks<BodyListFlags2DHooks>> applyFlags;
};

TEST_F(BodyListComponents2DTest, FloatSettersClampToTheirBoundsAndLetNaNThrough) {
    BodyListComponentA2D a(1);
    BodyListComponentB2D b(1);
    BodyListComponentC2D c(1);
    BodyListComponentD2D d(1);
    BodyListComponentE2D e(1);
    // The lambdas capture the components above by reference, so each setter and getter pair works
    // on the same object.
    const struct Case {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
        float lower, upper;
    } cases[] = {
        {"A1", [&](float v) { BodyListComponentA2D_SetValueA1(&a, v); }, [&] { return a.valueA1; },
         kBodyListRangeMin, kBodyListRangeMax},
        {"A2", [&](float v) { BodyListComponentA2D_SetValueA2(&a, v); }, [&] { return a.valueA2; },
         kPhysicsValueMin, kPhysicsValueMax},
        {"A4", [&](float v) { BodyListComponentA2D_SetValueA4(&a, v); }, [&] { return a.valueA4; }, 0.0f,
         kPhysicsValueMax},
        {"B3", [&](float v) { BodyListComponentB2D_SetValueB3(&b, v); }, [&] { return b.valueB3; }, 0.0f,
         kPhysicsValueMax},
        {"B6", [&](float v) { BodyListComponentB2D_SetValueB6(&b, v); },
         [&] { return BodyListComponentB2D_GetValueB6(&b); }, kPhysicsValueMin, kPhysicsValueMax},
        {"C1", [&](float v) { BodyListComponentC2D_SetValueC1(&c, v); }, [&] { return c.valueC1; }, kMinTimeStep,
         kPhysicsValueMax},
        {"D1", [&](float v) { BodyListComponentD2D_SetValueD1(&d, v); }, [&] { return d.valueD1; }, 0.0f,
         kBodyListUpperA},
        {"D2", [&](float v) { BodyListComponentD2D_SetValueD2(&d, v); }, [&] { return d.valueD2; }, 0.0f,
         kBodyListUpperB},
        {"E1", [&](float v) { BodyListComponentE2D_SetValueE1(&e, v); }, [&] { return e.valueE1; }, 0.0f, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // This lands above each upper bound: 1.0 gives 3.0, and 1.0e4 gives 20001.
        k.set(k.upper * 2.0f + 1.0f);
        EXPECT_EQ(k.get(), k.upper);
        // This lands below each lower bound: 0 gives -1, and -1.0e6 gives -2000001. Subtracting
        // the magnitude keeps the step large enough not to vanish in float rounding when the bound
        // itself is large.
        k.set(k.lower - 1.0f - std::fabs(k.lower));
        EXPECT_EQ(k.get(), k.lower);
        k.set(kNaN);
        EXPECT_TRUE(std::isnan(k.get()));
    }
    // The loop left NaN in valueE1, so this also shows that a later ordinary value replaces it and
    // is clamped as usual.
    BodyListComponentE2D_SetValueE1(&e, 1.5f);
    EXPECT_EQ(e.valueE1, 1.0f);
}

TEST_F(BodyListComponents2DTest, ApplyAndEngineApplyStepsRunEveryTimeWithOrWithoutTracking) {
    ApplyCounting<BodyListComponentD2D> d(1);
    applyFlags.emplace(BodyListComponentE2D_ApplyFlagsEngine, BodyListFlags2DHooks{&EngineApplySpy::Apply});
    EngineApplySpy::calls = 0;
    BodyListComponentE2D e(1);

    BodyListComponentD2D_SetFlagD4(&d, true);
    BodyListComponentD2D_SetFlagD4(&d, true);  // unchanged: applies all the same
    EXPECT_TRUE(BodyListComponentD2D_GetFlagD4(&d));
    BodyListComponent2D_SetBaseValue(&d, -7);
    // Two calls for flagD4 and one for baseValue, which reaches the same override through the base
    // setter.
    EXPECT_EQ(d.applied, 3);
    EXPECT_EQ(d.baseValue, -7);

    // Notifications are counted from here on, so the three setter calls above are not in the
    // totals below, while d.applied carries on from 3.
    CountNotifications();
    BodyListComponentD2D_SetValueD3(&d, 2.0f);
    BodyListComponent2D_SetBaseFlag(&d, true);
    EXPECT_EQ(d.applied, 5);
    EXPECT_EQ(d.baseFlag, 1);
    BodyListComponentE2D_SetFlagE2(&e, true);
    // flagE3 is already 0, so this stores an unchanged value; the hook and the notification still
    // run.
    BodyListComponentE2D_SetFlagE3(&e, false);
    EXPECT_EQ(EngineApplySpy::calls, 2);
    EXPECT_EQ(NotificationCount::marked, 4);

    // Plain setters store and notify, nothing more.
    BodyListComponentC2D c(1);
    BodyListComponentC2D_SetModeC2(&c, 9);
    BodyListComponentA2D a(1);
    BodyListComponentA2D_SetFlagA(&a, true);
    EXPECT_EQ(BodyListComponentC2D_GetModeC2(&c), 9);
    EXPECT_EQ(a.flagA, 1);
    // The four from before plus one for each of the two plain setters.
    EXPECT_EQ(NotificationCount::marked, 6);
    EXPECT_EQ(d.applied, 5);
    EXPECT_EQ(EngineApplySpy::calls, 2);
}

TEST_F(BodyListComponents2DTest, WakingValueWakesEveryListedBodyButStaticOnes) {
    BodyListComponentB2D b(1);
    CountNotifications();
    BodyListComponentB2D_SetWakingValue(&b, 3.0f);  // empty list: store and notify only
    EXPECT_EQ(b.wakingValue, 3.0f);
    EXPECT_EQ(NotificationCount::marked, 1);

    b2Body* asleep = ListBody(&b, b2_dynamicBody);
    b2Body* resting = ListBody(&b, b2_dynamicBody);
    b2Body* ground = ListBody(&b, b2_staticBody);
    // Without gravity the body stays still, so Box2D lets its sleep time grow with each step.
    resting->SetGravityScale(0.0f);
    resting->SetTransform({50.0f, 50.0f}, 0.0f);
    b2BodyDef unlistedDef;
    unlistedDef.type = b2_dynamicBody;
    unlistedDef.gravityScale = 0.0f;
    unlistedDef.position = {-50.0f, 50.0f};
    // This body rests in the same way but is not on the list, so it shows what happens to one the
    // setter does not touch.
    b2Body* unlisted = PhysicsWorld2D_AddBody(world, unlistedDef, nullptr);
    asleep->SetAwake(false);
    // The resting body gathers sleep time just short of Box2D's time to sleep.
    const float step = 1.0f / 60.0f;
    // Box2D's half second at 60 steps a second is about 30 steps; taking off 3 leaves the resting
    // body awake but close to sleep.
    const int justShort = static_cast<int>(b2_timeToSleep / step) - 3;
    for (int i = 0; i < justShort; ++i) world->world->Step(step, 8, 3);
    // These stop the test if the starting state is wrong, since the checks after the setter would
    // then prove nothing.
    ASSERT_TRUE(resting->IsAwake());
    ASSERT_FALSE(asleep->IsAwake());

    // The value is clamped to 0, and the waking goes ahead whatever number ends up stored.
    BodyListComponentB2D_SetWakingValue(&b, -1.0f);
    EXPECT_EQ(b.wakingValue, 0.0f);
    EXPECT_TRUE(asleep->IsAwake());
    EXPECT_FALSE(ground->IsAwake());
    // An already awake body has its sleep time restarted too: a few more
    // steps would have put it to sleep otherwise.
    for (int i = 0; i < 6; ++i) world->world->Step(step, 8, 3);
    EXPECT_TRUE(resting->IsAwake());
    // With the six extra steps this body has passed the half second, which confirms that the
    // resting one would have slept too.
    EXPECT_FALSE(unlisted->IsAwake());
    EXPECT_EQ(b.bodies.count, 3u);
}

TEST_F(BodyListComponents2DTest, TwoVectorComponentStoresVectorsAsGiven) {
    TwoVectorComponent2D v(1);
    CountNotifications();
    // NaN and a number far outside the family's ranges would expose any clamping of the vectors.
    const b2Vec2 a{kNaN, -1.0e30f}, bv{2.0f, 3.0f};
    TwoVectorComponent2D_SetVectorA(&v, &a);
    TwoVectorComponent2D_SetVectorB(&v, &bv);
    EXPECT_TRUE(std::isnan(v.vectorA.x));
    EXPECT_EQ(v.vectorA.y, -1.0e30f);
    EXPECT_EQ(v.vectorB.x, 2.0f);
    EXPECT_EQ(v.vectorB.y, 3.0f);
    EXPECT_EQ(NotificationCount::marked, 2);
}

TEST_F(BodyListComponents2DTest, KindsDeriveFromTheListBase) {
    // Parents are compared by address, so this relies on each class function returning the same
    // record on every call.
    const ClassRecord* base = BodyListComponent2D_Class();
    for (const ClassRecord* kind : {BodyListComponentA2D_Class(), BodyListComponentB2D_Class(),
                                    BodyListComponentC2D_Class(), BodyListComponentD2D_Class(),
                                    BodyListComponentE2D_Class()})
        EXPECT_EQ(kind->parent, base) << kind->name;
    EXPECT_EQ(base->parent, BaseComponent_Class());
    EXPECT_EQ(TwoVectorComponent2D_Class()->parent, Component_Class());
}

}  // namespace
}  // namespace orrery

// A scene's 2D bodies, shapes and joints in the started library, set up as
// scripts set them up (entities and components added through the entry
// points, every call by name with the objects as a script holds them) and
// held against Box2D's own stepping of the same bodies, built in the test
// with the library's API: a body falls with its shape, takes a new velocity,
// rests on a shape-only obstacle, leaves its space when switched off, and a
// copy falls on its own; a trigger senses without holding, the layer matrix
// decides what collides, a child's shape rides on its parent's body; a revolute and a prismatic joint with the
// components' defaults hold as Box2D's joints do, and a script's break limit
// breaks one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "core/numeric/numeric_conversions.h"
#include "library/script_call_test_support.h"
#include "objects/entities/game_entity.h"
#include "physics2d/body_component_2d.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/joint_kinds_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"

namespace orrery {
namespace {

// Every stepping path here uses this one float: Time_SetFixedStep, the frame loop, manual stepping
// and the reference world. A separately rounded value on either side would make the two
// simulations drift apart by more than the tight tolerances allow.
constexpr float kStep = 1.0f / 60.0f;

// An object or out parameter travels as its address, so whatever it points to must stay alive
// until the call returns.
uint64_t Word(const void* pointer) { return reinterpret_cast<uint64_t>(pointer); }
// A float travels as its bit pattern in the low 32 bits, not as a converted integer: 1.0f becomes
// 0x3F800000, with the upper half zero.
uint64_t Word(float value) { return std::bit_cast<uint32_t>(value); }
// Going through uint32_t keeps the upper half zero: -1 becomes 0x00000000FFFFFFFF instead of being
// sign-extended to all ones.
uint64_t Word(int32_t value) { return static_cast<uint32_t>(value); }

// Box2D's own world with the scene's gravity, stepped with the scene's counts.
struct Reference {
    // Gravity is read once, here, so the settings object must already exist and a later change to
    // it does not reach this world. Tests build a Reference inside their body, after SetUp has
    // run.
    Reference()
        : world(b2Vec2{g_staticSettingsObject->vectorSetting.x, g_staticSettingsObject->vectorSetting.y}) {
        // The constructor body runs after all members are initialised, so groundDef is ready here
        // although it is declared below the world.
        ground = world.CreateBody(&groundDef);
    }
    // The density is 1, so the mass is the disc's area: a radius of 0.5 gives about 0.785. The
    // other fixture values stay at Box2D's defaults. A test that compares against this relies on
    // the component defaults giving the same motion.
    b2Body* Disc(b2Vec2 at, float radius, b2BodyType type = b2_dynamicBody) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = radius;
        // CreateFixture clones the shape, so the local circle may go out of scope.
        body->CreateFixture(&circle, 1.0f);
        return body;
    }
    void Step(int32_t velocity, int32_t position) { world.Step(kStep, velocity, position); }
    b2World world;
    b2BodyDef groundDef;
    // A static body at the origin, owned by the world. It stands in for the scene's ground as the
    // second body of the reference joints.
    b2Body* ground = nullptr;
};

class SceneBodies2DTest : public ScriptCallTest {
protected:
    void SetUp() override {
        // The base set-up comes first because Invoke goes through the host. The fixed step must be
        // set before any frame runs, or runFrame(kStep) would not mean exactly one step.
        ScriptCallTest::SetUp();
        Invoke("Time_SetFixedStep", {Word(kStep)});
    }

    // The named entry point with one word per parameter; a raised error fails the test.
    void Invoke(const char* name, std::initializer_list<uint64_t> words, void* result = nullptr,
                size_t resultSize = 0) {
        const std::vector<uint64_t> arguments(words);
        void* exception = host->callEntryPoint(name, arguments.data(), arguments.size(), result, resultSize);
        // This is an EXPECT, so the test carries on after a raised error, and the message is only
        // built when there is one. Callers then see whatever their result held before the call.
        EXPECT_EQ(exception, nullptr)
            << name << ": " << StandInRuntime::ExceptionMessage(static_cast<ScriptObject*>(exception));
    }
    template <class R>
    R Get(const char* name, std::initializer_list<uint64_t> words) {
        // Zero-initialised, so a call that fails or writes nothing yields false, 0 or null rather
        // than garbage.
        R value{};
        Invoke(name, words, &value, sizeof value);
        return value;
    }
    b2Vec2 Vector(const char* name, ScriptObject* component) {
        // Starts at (-1, -1), so an entry point that never writes its out parameter fails checks
        // that expect zero, such as a resting velocity.
        b2Vec2 out{-1.0f, -1.0f};
        Invoke(name, {Word(component), Word(&out)});
        return out;
    }

    // An entity at the position, kept for the test.
    ScriptObject* EntityAt(const char16_t* name, b2Vec2 at) {
        ScriptObject* entity = runtime->Keep(NewEntity(name));
        ScriptObject* transform =
            runtime->Keep(Get<ScriptObject*>("GameEntity_GetTransform", {Word(entity)}));
        const Vector3f position{at.x, at.y, 0.0f};
        Invoke("Transform_SetPosition", {Word(transform), Word(&position)});
        return entity;
    }
    ScriptObject* Add(ScriptObject* entity, const char* type) {
        return runtime->Keep(Get<ScriptObject*>("GameEntity_AddComponent", {Word(entity), Word(Type(type))}));
    }
    // A body component with a circle shape of the radius.
    ScriptObject* Ball(ScriptObject* entity, float radius) {
        // The order of adding matters. The body exists before its shape is made, and tests later
        // fetch components by position: index 1 is the body, 2 the circle, and 3 whatever is added
        // next, such as a joint. Only the body's wrapper is returned, so a test that needs the
        // circle asks GameEntity_ComponentAt for index 2.
        ScriptObject* body = Add(entity, "BodyComponent2D");
        ScriptObject* circle = Add(entity, "RadiusShapeComponent2D");
        Invoke("RadiusShapeComponent2D_SetRadius", {Word(circle), Word(radius)});
        return body;
    }
    b2Vec2 TransformPosition(ScriptObject* entity) {
        ScriptObject* transform = Get<ScriptObject*>("GameEntity_GetTransform", {Word(entity)});
        Vector3f out{};
        Invoke("Transform_GetPosition", {Word(transform), Word(&out)});
        return {out.x, out.y};
    }
    template <class T>
    static T* Native(ScriptObject* wrapper) {
        // The cast gives null when the native object is not a T. Asking for a base type works for
        // its kinds too: ShapeComponent2D serves both circle and box, JointComponent2D both
        // revolute and prismatic.
        return dynamic_cast<T*>(ManagedToNativeObject(wrapper));
    }
    static PhysicsWorld2D* Scene() { return PhysicsService2D_SceneSpace(PhysicsWorldManager2D_Get()); }
    // Read from the settings on each call, so the reference world steps with the same iteration
    // counts as the frame loop. Box2D solves contacts and joints iteratively, so different counts
    // would give different results.
    static int32_t VelocityIterations() { return g_staticSettingsObject->countSettingA; }
    static int32_t PositionIterations() { return g_staticSettingsObject->countSettingB; }
};

// Checks each axis on its own, not the distance. A tolerance of 0 demands exact equality, which
// tests use to show that nothing moved at all.
void ExpectNear(b2Vec2 actual, b2Vec2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(SceneBodies2DTest, BodyFallsAsBox2DStepsItAndTakesANewVelocity) {
    ScriptObject* entity = EntityAt(u"ball", {0.0f, 10.0f});
    ScriptObject* body = Ball(entity, 0.5f);
    ASSERT_NE(Native<BodyComponent2D>(body)->body, nullptr)
        << "an active body component is a body of the scene";

    Reference reference;
    b2Body* expected = reference.Disc({0.0f, 10.0f}, 0.5f);
    for (int frame = 0; frame < 60; ++frame) {
        // One frame of exactly kStep makes one step, so both worlds have taken the same number of
        // steps after each turn.
        table->runFrame(kStep);
        reference.Step(VelocityIterations(), PositionIterations());
    }
    ExpectNear(Vector("BodyComponent2D_GetPosition", body), expected->GetPosition(), 1e-5f, "position");
    ExpectNear(Vector("BodyComponent2D_GetVelocity", body), expected->GetLinearVelocity(), 1e-5f, "velocity");
    ExpectNear(TransformPosition(entity), expected->GetPosition(), 1e-5f, "the entity's transform follows");
    // Guards the comparisons above, which would also pass if neither world moved. Over 60 steps a
    // body drops about 0.51 times gravity, roughly 5 units for gravity near 9.8, so it ends near
    // 5.
    EXPECT_LT(expected->GetPosition().y, 6.0f) << "it fell";

    const b2Vec2 sideways{3.0f, 2.0f};
    Invoke("BodyComponent2D_SetVelocity", {Word(body), Word(&sideways)});
    // Both bodies get the velocity between steps, so it takes effect in the same step on each
    // side.
    expected->SetLinearVelocity(sideways);
    for (int frame = 0; frame < 30; ++frame) {
        table->runFrame(kStep);
        reference.Step(VelocityIterations(), PositionIterations());
    }
    ExpectNear(Vector("BodyComponent2D_GetPosition", body), expected->GetPosition(), 1e-5f,
               "after the new velocity");
    // 30 steps at 3 units a second cover 0.5 s, so x ends near 1.5.
    EXPECT_GT(expected->GetPosition().x, 1.4f);
}

// A frame covers as many fixed steps as its time holds; in the manual
// simulation mode the frame loop leaves the space alone.
TEST_F(SceneBodies2DTest, FramesStepByTheFixedStepUnlessSteppedByHand) {
    ScriptObject* body = Ball(EntityAt(u"ball", {0.0f, 10.0f}), 0.5f);
    Reference reference;
    b2Body* expected = reference.Disc({0.0f, 10.0f}, 0.5f);
    // A single long frame has to be split into three steps of kStep. One step of triple length
    // would land elsewhere, because Box2D's integration depends on the step size.
    table->runFrame(3.0 * kStep);
    for (int i = 0; i < 3; ++i) reference.Step(VelocityIterations(), PositionIterations());
    ExpectNear(Vector("BodyComponent2D_GetPosition", body), expected->GetPosition(), 1e-6f, "three steps");

    Invoke("StaticSettings_SetSimulationMode", {Word(kSimulationModeManual)});
    // Read after the mode change and compared with zero tolerance, so even one stray step would
    // show: it would move the already falling ball.
    const b2Vec2 before = Vector("BodyComponent2D_GetPosition", body);
    table->runFrame(kStep);
    ExpectNear(Vector("BodyComponent2D_GetPosition", body), before, 0.0f, "left to the script");
}

TEST_F(SceneBodies2DTest, ShapeOnlyEntityIsAStaticObstacleTheBodyRestsOn) {
    ScriptObject* ground = EntityAt(u"ground", {0.0f, 0.0f});
    ScriptObject* floor = Add(ground, "SizeModeShapeComponent2D");
    const b2Vec2 size{10.0f, 1.0f};
    // The box is centred on the entity, so a height of 1 puts its top at y = 0.5.
    Invoke("SizeModeShapeComponent2D_SetSize", {Word(floor), Word(&size)});
    auto* floorShape = Native<ShapeComponent2D>(floor);
    ASSERT_EQ(floorShape->shapes.count, 1u);
    // With no body component on the entity, the shape hangs on the space's shared static body
    // instead of getting one of its own.
    EXPECT_EQ(floorShape->shapes.data[0]->GetBody(), Scene()->anchor) << "on the space's ground body";

    ScriptObject* body = Ball(EntityAt(u"ball", {0.0f, 3.0f}), 0.5f);
    // 180 frames are 3 s. The fall from 3 to 1 takes about 0.64 s, which leaves over 2 s to
    // settle.
    for (int frame = 0; frame < 180; ++frame) table->runFrame(kStep);
    const b2Vec2 rest = Vector("BodyComponent2D_GetPosition", body);
    // The tolerance leaves room for the small gap or overlap Box2D allows between resting shapes.
    EXPECT_NEAR(rest.y, 1.0f, 0.02f) << "on the floor's top, 0.5 up, by its radius";
    EXPECT_NEAR(Vector("BodyComponent2D_GetVelocity", body).y, 0.0f, 0.05f);
    EXPECT_TRUE(Get<bool>("BodyComponent2D_Touches", {Word(body), Word(floor)}))
        << "the contact reaches the queries";
}

TEST_F(SceneBodies2DTest, SwitchedOffOrInactiveBodyLeavesTheSpaceAndComesBack) {
    ScriptObject* entity = EntityAt(u"ball", {0.0f, 10.0f});
    ScriptObject* body = Ball(entity, 0.5f);
    auto* native = Native<BodyComponent2D>(body);
    PhysicsWorld2D* scene = Scene();
    // Counted while the ball has its body, so each removal below must lower it by exactly one. The
    // count also includes the space's own ground body.
    const int32_t withBody = scene->world->GetBodyCount();

    // No entry point switches a component; the engine's operation does.
    BaseComponent_SetEnabled(native, false);
    EXPECT_EQ(native->body, nullptr);
    EXPECT_EQ(scene->world->GetBodyCount(), withBody - 1);
    ScriptObject* circle = Get<ScriptObject*>("GameEntity_ComponentAt", {Word(entity), Word(int32_t{2})});
    // The circle component itself is still enabled. A switched-off body does not turn its shapes
    // into static obstacles, as an entity without a body component would have; they are simply
    // gone until the body returns.
    EXPECT_EQ(Get<int32_t>("ShapeComponent2D_GetShapeCount", {Word(circle)}), 0) << "its shape went with it";
    for (int frame = 0; frame < 10; ++frame) table->runFrame(kStep);
    ExpectNear(TransformPosition(entity), {0.0f, 10.0f}, 0.0f, "nothing moves it");

    BaseComponent_SetEnabled(native, true);
    // The body is created anew, so native->body must be read again after each switch and never
    // kept across one.
    ASSERT_NE(native->body, nullptr);
    EXPECT_EQ(Get<int32_t>("ShapeComponent2D_GetShapeCount", {Word(circle)}), 1);
    // One step is enough: the velocity is updated before the position, so the first step already
    // moves the body down by gravity times kStep squared, about 0.003.
    table->runFrame(kStep);
    EXPECT_LT(TransformPosition(entity).y, 10.0f) << "falling again";

    Invoke("GameEntity_SetActive", {Word(entity), Word(int32_t{0})});
    EXPECT_EQ(native->body, nullptr) << "an inactive entity has no body";
    EXPECT_EQ(scene->world->GetBodyCount(), withBody - 1);

    Invoke("GameEntity_SetActive", {Word(entity), Word(int32_t{1})});
    ASSERT_NE(native->body, nullptr);
    // The entity was made active again just before, so there is a body to remove here. The native
    // pointer must not be used after this call.
    Invoke("Object_DestroyImmediate", {Word(body)});
    EXPECT_EQ(scene->world->GetBodyCount(), withBody - 1) << "a destroyed component takes its body along";
}

TEST_F(SceneBodies2DTest, CopyOfAnEntityFallsOnItsOwn) {
    ScriptObject* entity = EntityAt(u"ball", {0.0f, 10.0f});
    ScriptObject* body = Ball(entity, 0.5f);
    // Ten steps give the original a downward speed of about 1.6 and a position off its start, so a
    // copy that took over the motion, or started at the old place, can be told apart.
    for (int frame = 0; frame < 10; ++frame) table->runFrame(kStep);

    ScriptObject* copy = runtime->Keep(Get<ScriptObject*>("Object_Instantiate", {Word(entity)}));
    ScriptObject* copiedBody =
        runtime->Keep(Get<ScriptObject*>("GameEntity_ComponentAt", {Word(copy), Word(int32_t{1})}));
    ScriptObject* copiedCircle =
        runtime->Keep(Get<ScriptObject*>("GameEntity_ComponentAt", {Word(copy), Word(int32_t{2})}));
    auto* original = Native<BodyComponent2D>(body);
    auto* copied = Native<BodyComponent2D>(copiedBody);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->body, nullptr);
    // Sharing the Box2D body would make both entities move as one and leave two owners for one
    // body.
    EXPECT_NE(copied->body, original->body);
    auto* copiedShape = Native<ShapeComponent2D>(copiedCircle);
    ASSERT_EQ(copiedShape->shapes.count, 1u);
    EXPECT_EQ(copiedShape->shapes.data[0]->GetBody(), copied->body) << "its own shape on its own body";
    ExpectNear(copied->body->GetPosition(), original->body->GetPosition(), 1e-6f,
               "starts where the entity is");
    EXPECT_EQ(copied->body->GetLinearVelocity().y, 0.0f) << "at rest: the motion is the original's";

    const b2Vec2 up{0.0f, 20.0f};
    Invoke("BodyComponent2D_SetVelocity", {Word(copiedBody), Word(&up)});
    for (int frame = 0; frame < 10; ++frame) table->runFrame(kStep);
    // Gravity acts on both alike and cancels out of the difference. The copy rises at 20 against
    // the original's fall of about 1.6, so ten steps part them by about 21.6 / 6 = 3.6 units, well
    // over 2.
    EXPECT_GT(TransformPosition(copy).y, TransformPosition(entity).y + 2.0f);
    EXPECT_LT(Vector("BodyComponent2D_GetVelocity", body).y, 0.0f) << "the original still falls";
}

// The move target a script gives is where the next step starts the body from.
TEST_F(SceneBodies2DTest, MoveTargetIsConsumedByTheNextStep) {
    ScriptObject* body = Ball(EntityAt(u"ball", {0.0f, 10.0f}), 0.5f);
    const b2Vec2 target{5.0f, 4.0f};
    Invoke("BodyComponent2D_TargetPosition", {Word(body), Word(&target)});
    // The call only records the target and raises a flag. The body is moved when the step picks it
    // up.
    EXPECT_NE(Native<BodyComponent2D>(body)->record.pendingFlags & kBody2DMovePositionPending, 0u);
    table->runFrame(kStep);
    // The flag has to be cleared by the step, or the body would be pulled back to the target on
    // each later one.
    EXPECT_EQ(Native<BodyComponent2D>(body)->record.pendingFlags, 0u);
    const b2Vec2 at = Vector("BodyComponent2D_GetPosition", body);
    // Exact equality holds because the ball has no sideways velocity, so the step leaves x
    // untouched. In y it falls about 0.003, inside the 0.01 allowed.
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_NEAR(at.y, 4.0f, 0.01f) << "moved there, then one step of falling";
}

TEST_F(SceneBodies2DTest, SwitchedOffShapeTakesItsShapeAlong) {
    ScriptObject* entity = EntityAt(u"ball", {0.0f, 10.0f});
    auto* body = Native<BodyComponent2D>(Ball(entity, 0.5f));
    auto* circle = Native<ShapeComponent2D>(
        Get<ScriptObject*>("GameEntity_ComponentAt", {Word(entity), Word(int32_t{2})}));
    // The ball has a single shape, so the head of Box2D's fixture list is that shape, and an empty
    // list below means the body stays but has none.
    ASSERT_EQ(body->body->GetFixtureList(), circle->shapes.data[0]);
    BaseComponent_SetEnabled(circle, false);
    EXPECT_EQ(circle->shapes.count, 0u);
    EXPECT_EQ(body->body->GetFixtureList(), nullptr);
    BaseComponent_SetEnabled(circle, true);
    ASSERT_EQ(circle->shapes.count, 1u);
    // Back on the same body: switching a shape does not replace the body it belongs to.
    EXPECT_EQ(circle->shapes.data[0]->GetBody(), body->body);
}

// Sizes a script may give that the library cannot take make no shape, and
// the frames still run.
TEST_F(SceneBodies2DTest, ShapeSizesTheLibraryCannotTakeMakeNoShape) {
    struct Case {
        b2Vec2 size;
        uint64_t shapes;
    };
    const float huge = std::numeric_limits<float>::max();
    // The first case overflows a float as soon as width and height are multiplied. The second has
    // a half-width just past kPhysicsValueMax. The last is an ordinary size and shows that the
    // zero counts come from the sizes, not from the set-up.
    const Case cases[] = {{{huge, huge}, 0}, {{2.0f * kPhysicsValueMax + 1.0f, 1.0f}, 0}, {{2.0f, 1.0f}, 1}};
    for (const Case& c : cases) {
        ScriptObject* entity = EntityAt(u"box", {0.0f, 0.0f});
        // Gives the entity a moving body with a good circle, so the frame below steps a real body
        // whether or not the box made a shape. Only the box's own shapes are counted.
        Ball(entity, 0.5f);
        ScriptObject* box = Add(entity, "SizeModeShapeComponent2D");
        Invoke("SizeModeShapeComponent2D_SetSize", {Word(box), Word(&c.size)});
        EXPECT_EQ(Native<ShapeComponent2D>(box)->shapes.count, c.shapes) << c.size.x;
        table->runFrame(kStep);
    }
}

// A trigger zone senses the ball falling through it and holds nothing up:
// the pair reaches the touch queries as a trigger pair without samples, and
// a filter counts it only when it accepts triggers.
TEST_F(SceneBodies2DTest, TriggerShapeSensesABodyPassingThrough) {
    ScriptObject* zone = Add(EntityAt(u"zone", {0.0f, 5.0f}), "SizeModeShapeComponent2D");
    // The zone reaches from y = 4 to 6, and the ball starts at 8 with its lowest point at 7.5, so
    // they do not touch at first.
    const b2Vec2 size{10.0f, 2.0f};
    Invoke("SizeModeShapeComponent2D_SetSize", {Word(zone), Word(&size)});
    Invoke("ShapeComponent2D_SetShapeFlag", {Word(zone), Word(int32_t{1})});
    // Looked up after the flag is set, so the check sees the shape as it stands now, even if
    // setting the flag replaced it.
    ASSERT_EQ(Native<ShapeComponent2D>(zone)->shapes.count, 1u);
    EXPECT_TRUE(Native<ShapeComponent2D>(zone)->shapes.data[0]->IsSensor());
    ScriptObject* ballEntity = EntityAt(u"ball", {0.0f, 8.0f});
    ScriptObject* body = Ball(ballEntity, 0.5f);
    ScriptObject* circle = Get<ScriptObject*>("GameEntity_ComponentAt", {Word(ballEntity), Word(int32_t{2})});

    // Stops as soon as the ball's centre reaches the middle of the zone, while the shapes surely
    // overlap. The fall of 3 units takes about 47 frames; the limit of 120 only keeps a ball that
    // is held up from looping forever, and the assertion below then fails.
    for (int frame = 0; frame < 120 && Vector("BodyComponent2D_GetPosition", body).y > 5.0f; ++frame)
        table->runFrame(kStep);
    ASSERT_LE(Vector("BodyComponent2D_GetPosition", body).y, 5.0f) << "the zone did not stop it";
    EXPECT_TRUE(Get<bool>("ShapeComponent2D_Touches", {Word(circle), Word(zone)}));
    const ContactPair2D* pair =
        SimSpace2D_FindPair(&Scene()->contacts, Native<ShapeComponent2D>(circle), Native<ShapeComponent2D>(zone));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->isTrigger, 1);
    EXPECT_TRUE(ContactRecord2D_Samples(*pair).empty()) << "a trigger pair carries no samples";
    for (const uint8_t accept : {uint8_t{1}, uint8_t{0}}) {
        // All other fields are zero, so the trigger setting is the only thing that differs between
        // the two queries.
        QueryFilter2D filter{};
        filter.flaggedContactsOn = accept;
        EXPECT_EQ(Get<bool>("ShapeComponent2D_TouchesFiltered", {Word(circle), Word(zone), Word(&filter)}),
                  accept != 0);
    }

    for (int frame = 0; frame < 60; ++frame) table->runFrame(kStep);
    // The ball leaves the zone once its centre is below 4 - 0.5 = 3.5, so below 2 the contact must
    // have ended and the pair must be gone from the queries.
    EXPECT_LT(Vector("BodyComponent2D_GetPosition", body).y, 2.0f) << "through and out below";
    EXPECT_FALSE(Get<bool>("ShapeComponent2D_Touches", {Word(circle), Word(zone)}));
}

// The layer collision matrix decides whether a body on one layer rests on a
// floor on another or falls through it; a change reaches the space's pairs.
TEST_F(SceneBodies2DTest, LayerMatrixDecidesWhichLayersCollideInTheSpace) {
    struct Case {
        bool ignored;
        float below, above;  // where the ball ends up
    };
    // Colliding, the ball rests at 0.5 + 0.5 = 1, give or take 0.02. Ignored, 180 steps of free
    // fall from 3 drop it by about 44, to near -41, inside the wide second range.
    const Case cases[] = {{false, 0.98f, 1.02f}, {true, -100.0f, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignored);
        ScriptObject* ground = EntityAt(u"floor", {0.0f, 0.0f});
        Invoke("GameEntity_SetLayer", {Word(ground), Word(int32_t{8})});
        ScriptObject* floor = Add(ground, "SizeModeShapeComponent2D");
        const b2Vec2 size{10.0f, 1.0f};
        Invoke("SizeModeShapeComponent2D_SetSize", {Word(floor), Word(&size)});
        ScriptObject* ballEntity = EntityAt(u"ball", {0.0f, 3.0f});
        Invoke("GameEntity_SetLayer", {Word(ballEntity), Word(int32_t{9})});
        ScriptObject* body = Ball(ballEntity, 0.5f);
        // Set after both shapes exist, so the change has to reach shapes already in the space, not
        // just those created later.
        Invoke("StaticSettings_SetLayerPair", {Word(int32_t{9}), Word(int32_t{8}), Word(int32_t{c.ignored})});

        for (int frame = 0; frame < 180; ++frame) table->runFrame(kStep);
        const float y = Vector("BodyComponent2D_GetPosition", body).y;
        EXPECT_GT(y, c.below);
        EXPECT_LT(y, c.above);
        EXPECT_EQ(Get<bool>("BodyComponent2D_Touches", {Word(body), Word(floor)}), !c.ignored);
        // The matrix belongs to the shared settings, not to these entities, so the pair is put
        // back to colliding before anything else runs.
        Invoke("StaticSettings_SetLayerPair", {Word(int32_t{9}), Word(int32_t{8}), Word(int32_t{0})});
        // Floor and ball are removed so that the next case has only its own pair at the same
        // places.
        Invoke("Object_DestroyImmediate", {Word(ground)});
        Invoke("Object_DestroyImmediate", {Word(ballEntity)});
    }
}

// A child entity's shape is part of its parent's body: where the child
// stands in the parent's frame, counted among the body's shapes and moving
// with it as Box2D moves one body with that shape.
TEST_F(SceneBodies2DTest, ChildEntitysShapeJoinsItsParentsBody) {
    ScriptObject* parent = EntityAt(u"cart", {0.0f, 10.0f});
    // The parent has no shape of its own, so all the mass and the shape count come from the child.
    ScriptObject* body = Add(parent, "BodyComponent2D");
    ScriptObject* child = runtime->Keep(NewEntity(u"wheel"));
    ScriptObject* childTransform = runtime->Keep(Get<ScriptObject*>("GameEntity_GetTransform", {Word(child)}));
    ScriptObject* parentTransform = Get<ScriptObject*>("GameEntity_GetTransform", {Word(parent)});
    Invoke("Transform_SetParent", {Word(childTransform), Word(parentTransform), Word(int32_t{0})});
    const Vector3f local{1.0f, 0.0f, 0.0f};
    // Set after parenting, so (1, 0) is read in the parent's frame: with the cart at (0, 10) the
    // wheel stands at (1, 10).
    Invoke("Transform_SetLocalPosition", {Word(childTransform), Word(&local)});
    // Added once the child is in place under the parent, so the shape finds the parent's body when
    // it is made.
    ScriptObject* wheel = Add(child, "RadiusShapeComponent2D");
    Invoke("RadiusShapeComponent2D_SetRadius", {Word(wheel), Word(0.5f)});

    auto* native = Native<BodyComponent2D>(body);
    ASSERT_NE(native->body, nullptr);
    auto* shape = Native<ShapeComponent2D>(wheel);
    ASSERT_EQ(shape->shapes.count, 1u);
    EXPECT_EQ(shape->shapes.data[0]->GetBody(), native->body) << "on the parent's body, not the ground";
    EXPECT_EQ(Get<int32_t>("BodyComponent2D_GetShapeCount", {Word(body), Word(int32_t{1})}), 1);

    Reference reference;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {0.0f, 10.0f};
    b2Body* expected = reference.world.CreateBody(&def);
    b2CircleShape circle;
    // Box2D has no child entities; the child's offset is expressed as the circle's centre within
    // the body's frame.
    circle.m_p = {1.0f, 0.0f};
    circle.m_radius = 0.5f;
    expected->CreateFixture(&circle, 1.0f);
    // With the wheel as the only shape, the centre of mass lies at (1, 10), not at the body's
    // origin. A body whose mass was not worked out again after the shape joined would differ here.
    ExpectNear(native->body->GetWorldCenter(), expected->GetWorldCenter(), 1e-6f, "centre of mass at the wheel");
    for (int frame = 0; frame < 60; ++frame) {
        table->runFrame(kStep);
        reference.Step(VelocityIterations(), PositionIterations());
    }
    ExpectNear(Vector("BodyComponent2D_GetPosition", body), expected->GetPosition(), 1e-5f, "the body");
    // The tolerance is wider than the body's because the child's position also goes through the
    // parent's transform, which adds rounding.
    ExpectNear(TransformPosition(child), expected->GetWorldPoint({1.0f, 0.0f}), 1e-4f, "the child goes along");
}

// The frame loop is taken out of play, so the joint tests decide exactly how many steps run and
// with what counts.
class SceneJoints2DTest : public SceneBodies2DTest {
protected:
    void SetUp() override {
        SceneBodies2DTest::SetUp();
        Invoke("StaticSettings_SetSimulationMode", {Word(kSimulationModeManual)});
    }
    // Finds the space through any entity living in it, then advances that space by one step.
    void StepByHand(ScriptObject* anyEntity) {
        int32_t handle = -1;
        const int32_t id = ManagedToNativeObject(anyEntity)->instanceId;
        Invoke("World2D_GetHandleOfEntry", {Word(&id), Word(&handle)});
        // The handle starts at -1, so a lookup that writes nothing fails here. The ASSERT leaves
        // only this helper, not the calling test.
        ASSERT_GT(handle, 0);
        const uint32_t world = static_cast<uint32_t>(handle);
        EXPECT_TRUE(Get<bool>("PhysicsWorld2D_StepManually", {Word(&world), Word(kStep), Word(int32_t{8})}));
    }
    // A joint of the kind on the entity, to the ground (no connected body),
    // its first point on the entity's body and the second where that lies.
    ScriptObject* JointToGround(ScriptObject* entity, const char* kind, b2Vec2 pointA) {
        ScriptObject* joint = Add(entity, kind);
        // The point is in the entity's body frame: (-2, 0) on an arm at (2, 5) puts the pin at (0,
        // 5) in the world.
        Invoke("TwoAnchorJointComponent2D_SetPointA", {Word(joint), Word(&pointA)});
        // With the flag on, the second point is derived from the first instead of being set, so
        // the joint starts without any stretch.
        Invoke("TwoAnchorJointComponent2D_SetAnchorFlag", {Word(joint), Word(int32_t{1})});
        return joint;
    }
};

TEST_F(SceneJoints2DTest, DefaultRevoluteAndPrismaticJointsHoldAsBox2DsJointsDo) {
    ScriptObject* arm = EntityAt(u"arm", {2.0f, 5.0f});
    ScriptObject* armBody = Ball(arm, 0.25f);
    // The arm starts level with its pin, 2 units to the right, and swings down from there like a
    // pendulum.
    ScriptObject* pin = JointToGround(arm, "RevoluteJointComponent2D", {-2.0f, 0.0f});
    ScriptObject* slider = EntityAt(u"slider", {0.0f, 8.0f});
    ScriptObject* sliderBody = Ball(slider, 0.25f);
    ScriptObject* rail = JointToGround(slider, "PrismaticJointComponent2D", {0.0f, 0.0f});
    // The rail lies along x, so it should swallow the 3 upwards and leave the 2 sideways. In 10 s
    // the slider travels about 20 units at constant height.
    const b2Vec2 push{2.0f, 3.0f};
    Invoke("BodyComponent2D_SetVelocity", {Word(sliderBody), Word(&push)});
    ASSERT_NE(Native<JointComponent2D>(pin)->joint, nullptr);
    ASSERT_NE(Native<JointComponent2D>(rail)->joint, nullptr);

    Reference reference;
    b2Body* expectedArm = reference.Disc({2.0f, 5.0f}, 0.25f);
    b2RevoluteJointDef revolute;
    // Initialize takes a world point and works out both local anchors from the current poses, so
    // the bodies must already be in place. Arm and slider, each with its joint, follow the scene's
    // order with the moving body first, since the solver's result can depend on order.
    revolute.Initialize(expectedArm, reference.ground, expectedArm->GetWorldPoint({-2.0f, 0.0f}));
    reference.world.CreateJoint(&revolute);
    b2Body* expectedSlider = reference.Disc({0.0f, 8.0f}, 0.25f);
    b2PrismaticJointDef prismatic;
    prismatic.Initialize(expectedSlider, reference.ground, expectedSlider->GetPosition(), {1.0f, 0.0f});
    reference.world.CreateJoint(&prismatic);
    expectedSlider->SetLinearVelocity(push);

    for (int step = 0; step < 600; ++step) {
        StepByHand(arm);
        // Steps the world directly with 8 velocity and 4 position iterations rather than through
        // Reference::Step, because these tests do not take the counts from the settings.
        reference.world.Step(kStep, 8, 4);
    }
    EXPECT_NE(Native<JointComponent2D>(pin)->joint, nullptr) << "a default joint never breaks";
    EXPECT_NE(Native<JointComponent2D>(rail)->joint, nullptr);
    ExpectNear(Vector("BodyComponent2D_GetPosition", armBody), expectedArm->GetPosition(), 1e-4f, "arm");
    // The entry point returns the rotation in the engine's angle unit, while Box2D's GetAngle is
    // in radians.
    EXPECT_NEAR(Get<float>("BodyComponent2D_GetRotation", {Word(armBody)}) * kAngleUnitToRadians,
                expectedArm->GetAngle(), 1e-4f);
    ExpectNear(Vector("BodyComponent2D_GetPosition", sliderBody), expectedSlider->GetPosition(), 1e-4f,
               "slider");
    ExpectNear(Vector("BodyComponent2D_GetVelocity", sliderBody), expectedSlider->GetLinearVelocity(), 1e-4f,
               "slider velocity");
    EXPECT_NEAR(Vector("BodyComponent2D_GetPosition", sliderBody).y, 8.0f, 1e-3f) << "held on its rail";
    EXPECT_NEAR(b2Distance(Vector("BodyComponent2D_GetPosition", armBody), {0.0f, 5.0f}), 2.0f, 1e-2f)
        << "held at its pin";
}

TEST_F(SceneJoints2DTest, SwitchedOffJointIsReleasedAndACopyGetsItsOwn) {
    ScriptObject* arm = EntityAt(u"arm", {2.0f, 5.0f});
    ScriptObject* armBody = Ball(arm, 0.25f);
    auto* pin = Native<JointComponent2D>(JointToGround(arm, "RevoluteJointComponent2D", {-2.0f, 0.0f}));
    PhysicsWorld2D* scene = Scene();
    ASSERT_NE(pin->joint, nullptr);
    BaseComponent_SetEnabled(pin, false);
    EXPECT_EQ(pin->joint, nullptr);
    // The pin is the only joint in the space, so the count must drop to zero: the joint is removed
    // from Box2D, not just forgotten by the component.
    EXPECT_EQ(scene->world->GetJointCount(), 0);
    BaseComponent_SetEnabled(pin, true);
    ASSERT_NE(pin->joint, nullptr);

    // The body going takes the joint with it; back, it has its joint again.
    BaseComponent_SetEnabled(Native<BodyComponent2D>(armBody), false);
    // Box2D destroys a body's joints together with the body, so the component has to drop its
    // pointer as well or it would point at freed memory.
    EXPECT_EQ(pin->joint, nullptr);
    BaseComponent_SetEnabled(Native<BodyComponent2D>(armBody), true);
    ASSERT_NE(pin->joint, nullptr);
    // The body was created anew, so the joint must be attached to the new one.
    EXPECT_EQ(pin->joint->GetBodyA(), Native<BodyComponent2D>(armBody)->body);

    ScriptObject* copy = runtime->Keep(Get<ScriptObject*>("Object_Instantiate", {Word(arm)}));
    // Components keep their order in the copy: 1 is the body, 2 the circle, 3 the pin.
    auto* copiedPin = Native<JointComponent2D>(
        runtime->Keep(Get<ScriptObject*>("GameEntity_ComponentAt", {Word(copy), Word(int32_t{3})})));
    auto* copiedBody = Native<BodyComponent2D>(
        runtime->Keep(Get<ScriptObject*>("GameEntity_ComponentAt", {Word(copy), Word(int32_t{1})})));
    ASSERT_NE(copiedPin, nullptr);
    ASSERT_NE(copiedPin->joint, nullptr);
    EXPECT_NE(copiedPin->joint, pin->joint);
    // The copy's joint must hold the copy's body; attached to the original's, it would pin the
    // wrong arm.
    EXPECT_EQ(copiedPin->joint->GetBodyA(), copiedBody->body);
    EXPECT_EQ(scene->world->GetJointCount(), 2);
}

TEST_F(SceneJoints2DTest, BreakLimitAScriptSetsBreaksTheJoint) {
    ScriptObject* arm = EntityAt(u"arm", {2.0f, 5.0f});
    ScriptObject* armBody = Ball(arm, 0.25f);
    ScriptObject* pin = JointToGround(arm, "RevoluteJointComponent2D", {-2.0f, 0.0f});
    // One step under the default limit shows that the joint holds, so a later break comes from the
    // limit set below.
    StepByHand(arm);
    ASSERT_NE(Native<JointComponent2D>(pin)->joint, nullptr);

    // The arm weighs about 1.9; swinging down, its pin pulls harder than
    // that: a limit of 1 gives way on the way.
    Invoke("JointComponent2D_SetBaseValueA", {Word(pin), Word(1.0f)});
    int steps = 0;
    // The component stays when its joint breaks; only its joint pointer becomes null. The limit of
    // 60 steps ends the loop if the joint never gives way.
    while (Native<JointComponent2D>(pin)->joint != nullptr && steps < 60) {
        StepByHand(arm);
        ++steps;
    }
    EXPECT_EQ(Native<JointComponent2D>(pin)->joint, nullptr) << "broken within a second";
    for (int step = 0; step < 60; ++step) StepByHand(arm);
    // While held, the arm stays 2 units from the pin, so a distance above 3 is only possible once
    // it is free.
    EXPECT_GT(b2Distance(Vector("BodyComponent2D_GetPosition", armBody), {0.0f, 5.0f}), 3.0f)
        << "off its pin, it flies free";
}

}  // namespace
}  // namespace orrery

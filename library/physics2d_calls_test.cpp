// The 2D body, cast and joint entry points as scripts call them on a
// started library: found by name, called with native components and
// managed-side records, under the runtime's collection stress when it is on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bindings/physics2d/body_component_2d_script.h"
#include "bindings/physics2d/cast_queries_2d_script.h"
#include "bindings/physics2d/joint_components_2d_script.h"
#include "library/physics_call_test_support.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "physics2d/body_component_2d.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/joint_kinds_2d.h"
#include "physics2d/joint_test_support.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "scripting/managed_arrays.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

class Physics2DCallsTest : public World2DCallTest {
protected:
    void TearDown() override {
        joints.clear();  // before the bodies they join
        World2DCallTest::TearDown();
    }

    // A body component with a unit box at the position on a new entity; a
    // nonzero id registers it.
    BodyComponent2D* Body(b2Vec2 position, float angle = 0.0f, b2BodyType type = b2_dynamicBody,
                          int32_t id = 0) {
        GameEntity* entity = Entity();
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* component = bodies.back().get();
        b2BodyDef def;
        def.type = type;
        def.position = position;
        def.angle = angle;
        BodyComponent2D_AttachBody(component, world, def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        component->body->CreateFixture(&box, 1.0f);
        if (id != 0) Register(component, id);
        GameEntity_AddComponent(entity, component);
        return component;
    }
    // A static unit box the queries can hit: a body with a collider.
    void Box(b2Vec2 position) {
        BodyComponent2D* component = Body(position, 0.0f, b2_staticBody);
        colliders.push_back(std::make_unique<ShapeComponent2D>(1));
        ShapeComponent2D* collider = colliders.back().get();
        collider->owner = component->owner;
        AddUnitBox(collider, component->body);
    }
    template <class Kind>
    Kind* Joined(b2Vec2 posA, float angleA, b2Vec2 posB, float angleB,
                 const std::function<void(Kind*)>& setup = {}) {
        BodyComponent2D* a = Body(posA, angleA);
        const int32_t id = -100 - static_cast<int32_t>(bodies.size());
        Body(posB, angleB, b2_dynamicBody, id);
        auto joint = std::make_unique<Kind>(1);
        Kind* component = joint.get();
        component->connectedBody = id;
        if (setup) setup(component);
        joints.push_back(std::move(joint));
        GameEntity_AddComponent(a->owner, component);
        return component;
    }

    std::vector<std::unique_ptr<JointComponent2D>> joints;
};

TEST_F(Physics2DCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings : {BodyComponent2DScript_Bindings(), CastQueries2DScript_Bindings(),
                                  JointComponents2DScript_Bindings()}) {
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

QueryFilter2D OpenFilter() {
    QueryFilter2D filter{};
    filter.layerMask = 0xFFFFFFFFu;
    filter.rangeMin = -std::numeric_limits<float>::infinity();
    filter.rangeMax = std::numeric_limits<float>::infinity();
    filter.maxNormalAngle = 360.0f;
    return filter;
}

TEST_F(Physics2DCallsTest, RayThroughTwoBoxesHandsItsHitsToAFreshRecordInAHeldBlock) {
    Box({2.0f, 0.0f});
    Box({5.0f, 0.0f});
    const b2Vec2 origin{0.0f, 0.0f};
    const b2Vec2 direction{1.0f, 0.0f};
    const QueryFilter2D filter = OpenFilter();
    ScriptOutArray out{nullptr, 0, 0};
    Call<void>("Query2D_RayAll", &handle, &origin, &direction, 100.0f, &filter, &out);
    EXPECT_EQ(out.length, 2);
    ASSERT_EQ(out.status, kBindingArrayAdopted);
    ASSERT_NE(out.data, nullptr);
    LabeledBlob_Release(static_cast<LabeledBlob*>(out.data));

    // A buffer long enough takes a copy; a handle naming nothing is empty.
    CastHit2D buffer[4] = {};
    ScriptOutArray roomy{buffer, 4, 0};
    Call<void>("Query2D_RayAll", &handle, &origin, &direction, 100.0f, &filter, &roomy);
    EXPECT_EQ(roomy.length, 2);
    EXPECT_EQ(roomy.status, kBindingArrayCopied);
    EXPECT_EQ(roomy.data, buffer);
    const uint32_t nowhere = handle + 1000;
    ScriptOutArray none{buffer, 4, 0};
    Call<void>("Query2D_RayAll", &nowhere, &origin, &direction, 100.0f, &filter, &none);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
}

TEST_F(Physics2DCallsTest, LineQueryRunsWithASanitisedCopyAndLeavesTheCallersRecord) {
    Box({2.0f, 0.0f});
    QueryFilter2D seen{};
    static QueryFilter2D* s_seen;
    s_seen = &seen;
    ScopedHooks<LineQuery2DHooks> lineQuery(SimSpace2D_RunLineQuery, LineQuery2DHooks{[](LineQueryCallback2D* callback,
                                                                                         int32_t) {
        *s_seen = callback->filter;
        return 0;
    }});
    QueryFilter2D filter = OpenFilter();
    filter.angleTestOn = 1;
    filter.minNormalAngle = 10.0f;
    filter.maxNormalAngle = 400.0f;
    filter.rangeMin = 5.0f;
    filter.rangeMax = 2.0f;
    const QueryFilter2D before = filter;
    const b2Vec2 start{0.0f, 0.0f};
    const b2Vec2 end{10.0f, 0.0f};
    ScriptOutArray out{nullptr, 0, 0};
    Call<void>("Query2D_LineAll", &handle, &start, &end, &filter, &out);
    EXPECT_EQ(seen.minNormalAngle, 0.0f);
    EXPECT_EQ(seen.maxNormalAngle, 360.0f);
    EXPECT_EQ(seen.rangeMin, 2.0f);
    EXPECT_EQ(seen.rangeMax, 5.0f);
    EXPECT_EQ(std::memcmp(&before, &filter, sizeof filter), 0);
    EXPECT_EQ(out.status, kBindingArrayEmpty);
}

// Bad records and probes reach the queries: each answers an empty or sane
// list and never crashes.
TEST_F(Physics2DCallsTest, BadProbesAndHandlesGiveEmptyResults) {
    Box({2.0f, 0.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QueryFilter2D nanFilter = OpenFilter();
    nanFilter.minNormalAngle = nan;
    nanFilter.maxNormalAngle = nan;
    nanFilter.rangeMin = nan;
    const b2Vec2 origin{0.0f, 0.0f};
    struct Case {
        const char* what;
        b2Vec2 direction;
        float distance;
    };
    const Case cases[] = {
        {"zero direction", {0.0f, 0.0f}, 10.0f},    {"NaN direction", {nan, 0.0f}, 10.0f},
        {"NaN distance", {1.0f, 0.0f}, nan},        {"infinite distance", {1.0f, 0.0f}, inf},
        {"negative distance", {1.0f, 0.0f}, -5.0f},
    };
    for (const Case& c : cases) {
        ScriptOutArray out{nullptr, 0, 0};
        Call<void>("Query2D_RayAll", &handle, &origin, &c.direction, c.distance, &nanFilter, &out);
        EXPECT_LE(out.length, 1) << c.what;
        if (out.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(out.data));
        const b2Vec2 size{1.0f, 1.0f};
        ScriptOutArray box{nullptr, 0, 0};
        Call<void>("Query2D_SweepBoxAll", &handle, &origin, &size, nan, &c.direction, c.distance, &nanFilter,
                   &box);
        EXPECT_EQ(box.length, 0) << c.what;
    }
    const b2Vec2 nanEnd{nan, 0.0f};
    ScriptOutArray line{nullptr, 0, 0};
    Call<void>("Query2D_LineAll", &handle, &origin, &nanEnd, &nanFilter, &line);
    EXPECT_EQ(line.status, kBindingArrayEmpty);
    EXPECT_TRUE(std::isnan(nanFilter.minNormalAngle)) << "the caller's record keeps its NaNs";

    ScriptOutArray refused{nullptr, -1, 0};
    const b2Vec2 right{1.0f, 0.0f};
    EXPECT_FALSE(Raised("Query2D_RayAll", &handle, &origin, &right, 10.0f, &nanFilter, &refused).empty());
    EXPECT_EQ(refused.length, -1);
}

TEST_F(Physics2DCallsTest, FilterMethodsTestTheRecordAsItStands) {
    QueryFilter2D filter = OpenFilter();
    const b2Vec2 up{0.0f, 1.0f};
    EXPECT_FALSE(Call<bool>("QueryFilter2D_IsNormalRejected", &filter, &up)) << "angle test off";
    filter.angleTestOn = 1;
    filter.minNormalAngle = 80.0f;
    filter.maxNormalAngle = 100.0f;
    EXPECT_FALSE(Call<bool>("QueryFilter2D_IsNormalRejected", &filter, &up));
    EXPECT_TRUE(Call<bool>("QueryFilter2D_IsAngleRejected", &filter, 120.0f));
    filter.angleTestInverted = 1;
    EXPECT_TRUE(Call<bool>("QueryFilter2D_IsNormalRejected", &filter, &up));
    filter.minNormalAngle = 10.0f;
    filter.maxNormalAngle = 400.0f;
    Call<void>("QueryFilter2D_Sanitize", &filter);
    EXPECT_EQ(filter.minNormalAngle, 0.0f);
    EXPECT_EQ(filter.maxNormalAngle, 360.0f);
}

TEST_F(Physics2DCallsTest, LinkedObjectAnswersItsWrapperAndNullForNothing) {
    BodyComponent2D* component = Body({0.0f, 0.0f});
    entities.push_back(std::make_unique<GameEntity>(1));
    GameEntity* linked = entities.back().get();
    Register(linked, -4242);
    EXPECT_EQ(Call<ScriptObject*>("BodyComponent2D_GetLinkedObject", component), nullptr);
    Call<void>("BodyComponent2D_SetLinkedObject", component, static_cast<EngineObject*>(linked));
    EXPECT_EQ(component->linkedObjectId, -4242);
    ScriptObject* wrapper = Call<ScriptObject*>("BodyComponent2D_GetLinkedObject", component);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(*static_cast<EngineObject**>(ScriptObject_FirstField(wrapper)), linked);
    EXPECT_EQ(Call<ScriptObject*>("BodyComponent2D_GetLinkedObject", component), wrapper) << "cached";
    Call<void>("BodyComponent2D_SetLinkedObject", component, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(component->linkedObjectId, 0);
    component->linkedObjectId = -999;  // names nothing
    EXPECT_EQ(Call<ScriptObject*>("BodyComponent2D_GetLinkedObject", component), nullptr);
}

TEST_F(Physics2DCallsTest, QuaternionRotationWakesASleepingBodyAndClearsThePendingTurn) {
    BodyComponent2D* component = Body({0.0f, 0.0f});
    Call<void>("BodyComponent2D_Sleep", component);
    EXPECT_TRUE(Call<bool>("BodyComponent2D_IsSleeping", component));
    component->record.pendingFlags = kBody2DMoveRotationPending | kBody2DMovePositionPending;
    const float half = 0.5f * 1.2f;
    const Quaternionf q{0.0f, 0.0f, std::sin(half), std::cos(half)};
    Call<void>("BodyComponent2D_SetRotationFromQuaternion", component, &q);
    EXPECT_NEAR(component->body->GetAngle(), 1.2f, 1e-5f);
    EXPECT_TRUE(Call<bool>("BodyComponent2D_IsAwake", component));
    EXPECT_EQ(component->record.pendingFlags, kBody2DMovePositionPending);
    EXPECT_NEAR(Call<float>("BodyComponent2D_GetRotation", component), 1.2f * kRadiansToAngleUnit, 1e-3f);

    Call<void>("BodyComponent2D_SetAngularVelocity", component, 90.0f);
    EXPECT_NEAR(Call<float>("BodyComponent2D_GetAngularVelocity", component), 90.0f, 1e-3f);
    Call<void>("BodyComponent2D_SetKinematicOverride", component, uint8_t{2});
    EXPECT_EQ(component->body->GetType(), b2_kinematicBody);
    Call<void>("BodyComponent2D_SetKinematicOverride", component, uint8_t{0});
    EXPECT_EQ(component->body->GetType(), b2_dynamicBody);
    Call<void>("BodyComponent2D_SetLinearDrag", component, -1.0f);
    EXPECT_EQ(component->linearDamping, 0.0f);
    const uint32_t mask = 0x30;
    Call<void>("BodyComponent2D_SetMaskA", component, &mask);
    uint32_t read = 0;
    Call<void>("BodyComponent2D_GetMaskA", component, &read);
    EXPECT_EQ(read, 0x30u);
}

TEST_F(Physics2DCallsTest, RotationWithoutABodyReadsTheOwnerTransformAboutZ) {
    TransformTree* tree = TransformTree_Create(1, 1);
    {
        GameEntity entity(1);
        TransformComponent transform(1);
        BodyComponent2D bodiless(1);
        bodiless.enabled = 0;  // a disabled body component is in no space
        GameEntity_AddComponent(&entity, &bodiless);
        GameEntity_AddComponent(&entity, &transform);
        TransformComponent_BindNode(&transform, {tree, 0});
        const float half = 0.5f * 3.14159265f * 0.5f;
        tree->localTransforms[0].rotation = Float4{0.0f, 0.0f, std::sin(half), std::cos(half)};
        EXPECT_NEAR(Call<float>("BodyComponent2D_GetRotation", &bodiless), 90.0f, 1e-3f);
        TransformComponent_BindNode(&transform, {});
    }
    TransformTree_Destroy(tree);
}

TEST_F(Physics2DCallsTest, JointMeasurementsReadTheLibraryJoint) {
    auto* revolute = Joined<RevoluteJointComponent2D>({0.0f, 0.0f}, 0.5f, {1.0f, 0.0f}, 1.5f);
    ASSERT_NE(revolute->joint, nullptr);
    // A joint holding a reference angle the component's build does not choose.
    revolute->ReleaseJoint(false);
    b2RevoluteJointDef def;
    def.bodyA = JointComponent2D_OwnBody(revolute)->body;
    def.bodyB = JointComponent2D_OtherLibraryBody(revolute);
    def.referenceAngle = 0.25f;
    revolute->joint = world->world->CreateJoint(&def);
    EXPECT_NEAR(Call<float>("JointComponent2D_GetJointAngle", revolute), 42.97f, 0.01f);
    EXPECT_NEAR(Call<float>("RevoluteJointComponent2D_GetReferenceAngle", revolute),
                0.25f * kRadiansToAngleUnit, 1e-4f);

    ScriptObject* own = Call<ScriptObject*>("JointComponent2D_GetOwnBody", revolute);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(*static_cast<EngineObject**>(ScriptObject_FirstField(own)), JointComponent2D_OwnBody(revolute));

    auto* prismatic = Joined<PrismaticJointComponent2D>({0.0f, 0.0f}, 0.0f, {3.0f, 4.0f}, 0.0f);
    ASSERT_NE(prismatic->joint, nullptr);
    EXPECT_NEAR(Call<float>("JointComponent2D_GetJointTranslation", prismatic), 3.0f, 1e-5f);

    TimeService* time = TimeService_Get();
    const RationalTime savedStep = time->fixedStep;
    time->fixedStep = {60, 3600, 1};
    world->world->Step(1.0f / 60.0f, 8, 3);
    b2Vec2 force{};
    Call<void>("JointComponent2D_GetReactionForce", revolute, &force);
    const float step = static_cast<float>(60.0 * (1.0 / 3600.0));
    const float inverse = 1.0f / step;
    EXPECT_EQ(inverse, 59.999996f);
    const b2Vec2 expected = revolute->joint->GetReactionForce(inverse);
    EXPECT_EQ(force.x, expected.x);
    EXPECT_EQ(force.y, expected.y);
    time->fixedStep = savedStep;
}

TEST_F(Physics2DCallsTest, SettersClampMirrorAndRebuildThroughTheirEntryPoints) {
    auto* spring = Joined<SpringDistanceJointComponent2D>({0.0f, 0.0f}, 0.0f, {2.0f, 0.0f}, 0.0f);
    ASSERT_NE(spring->joint, nullptr);
    Call<void>("SpringDistanceJointComponent2D_SetLength", spring, 0.0f);
    EXPECT_EQ(spring->length, kJointMinLength);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(spring->joint)->GetLength(), kJointMinLength);
    Call<void>("SpringDistanceJointComponent2D_SetDampingRatio", spring, 1.5f);
    EXPECT_EQ(spring->dampingRatio, 1.0f);
    Call<void>("SpringDistanceJointComponent2D_SetPlainFlag", spring, uint8_t{2});
    EXPECT_EQ(spring->plainFlag, 1);
    EXPECT_TRUE(Call<bool>("SpringDistanceJointComponent2D_GetPlainFlag", spring));

    auto* wheel = Joined<JointSpy<WheelJointComponent2D>>({0.0f, 0.0f}, 0.0f, {0.0f, -1.0f}, 0.0f);
    ASSERT_NE(wheel->joint, nullptr);
    wheel->owner->activeSelf = 0;
    wheel->owner->activeCache = kActiveCacheUnknown;
    wheel->calls.clear();
    const WheelSuspension2D record{3.0f, 0.5f, 45.0f};
    Call<void>("WheelJointComponent2D_SetRecord", wheel, &record);
    EXPECT_EQ(wheel->calls, "release(false) ");
    WheelSuspension2D read{};
    Call<void>("WheelJointComponent2D_GetRecord", wheel, &read);
    EXPECT_EQ(read.axisAngle, 45.0f);
    EXPECT_EQ(Call<float>("WheelJointComponent2D_GetJointAngle", wheel), 0.0f) << "no joint any more";
}

}  // namespace
}  // namespace orrery

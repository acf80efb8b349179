// What the 2D physics module does behind its settings in a started library,
// no hook filled by hand: the settings object's applies reach the worlds, the
// job-options block is normalised, the second layer-pair operation ignores
// the pair, a registry id finds its entity's world, a collider's depth is its
// transform's z, the module state syncs bodies to their transforms, and a
// joint past its break force lets go.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "library/physics_call_test_support.h"
#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "physics2d/joint_kinds_2d.h"
#include "physics2d/physics_query_filter.h"
#include "physics2d/static_settings.h"
#include "scripting/binding_2d_values.h"

namespace orrery {
namespace {

// Drives the 2D settings, registry and joint entry points by name, then checks the result in the
// native world, body, collider or joint rather than through the same interface. The fixture adds a
// transform tree to the base test's world, along with helpers that put a body or a transform on an
// entity. The vectors here and in the base own the components, while entities and tests hold plain
// pointers to them. Tests therefore change state in a fixed order: build the components, call the
// entry point, then read the native side.
class Physics2DEngineServicesTest : public World2DCallTest {
protected:
    void SetUp() override {
        World2DCallTest::SetUp();
        // Placed writes straight into this tree's nodes, so the tree has to exist before the first
        // transform is placed.
        tree = TransformTree_Create(4, 1);
    }
    void TearDown() override {
        // Joints are destroyed while the world and the bodies they connect still exist, because
        // the base teardown comes later.
        joints.clear();
        // Each transform is given an empty binding before it is destroyed, and the tree is
        // destroyed last, so no transform is left bound to a freed node.
        for (auto& transform : transforms) TransformComponent_BindNode(transform.get(), {});
        transforms.clear();
        World2DCallTest::TearDown();
        TransformTree_Destroy(tree);
    }

    // Attaches the component to the world first, which gives it the native body that the fixture
    // is then created on, and only then adds it to the entity. The returned pointer stays good
    // when the vector grows, since the vector holds owning pointers and not the components
    // themselves.
    BodyComponent2D* Body(GameEntity* entity, b2Vec2 position, b2BodyType type) {
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* component = bodies.back().get();
        b2BodyDef def;
        def.type = type;
        def.position = position;
        BodyComponent2D_AttachBody(component, world, def);
        b2PolygonShape box;
        // SetAsBox takes half extents, so this is a 1 by 1 square; with density 1 a dynamic body
        // gets mass 1, which the joint test relies on.
        box.SetAsBox(0.5f, 0.5f);
        component->body->CreateFixture(&box, 1.0f);
        GameEntity_AddComponent(entity, component);
        return component;
    }
    // A transform on the entity at the tree's next node, placed at the point.
    TransformComponent* Placed(GameEntity* entity, Float4 position) {
        transforms.push_back(std::make_unique<TransformComponent>(1));
        TransformComponent* transform = transforms.back().get();
        GameEntity_AddComponent(entity, transform);
        // The node index is the number of transforms placed before this one, so the first
        // transform gets node 0. The sync test uses that when it moves localTransforms[0].
        const uint32_t node = static_cast<uint32_t>(transforms.size() - 1);
        TransformComponent_BindNode(transform, {tree, node});
        tree->localTransforms[node].position = position;
        return transform;
    }

    TransformTree* tree = nullptr;
    std::vector<std::unique_ptr<TransformComponent>> transforms;
    std::vector<std::unique_ptr<JointComponent2D>> joints;
};

// The world's settings words hold floats as raw bits, so an expected float is turned into its bits
// and compared exactly as an integer.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST_F(Physics2DEngineServicesTest, AnAppliedSettingReachesEveryWorldAndAnUnappliedOneWaitsForTheNext) {
    Call<void>("StaticSettings_SetCountSettingA", 2);  // no apply of its own
    // The world still has the 8 it started with; the 2 is so far held by the settings object
    // alone.
    EXPECT_EQ(world->settings.words[0], 8u);
    Call<void>("StaticSettings_SetFloatSetting2", 0.25f);  // notifies only
    EXPECT_NE(world->settings.moreWords[1], Bits(0.25f));
    // This setter applies the whole object, so the count of 2 and the 0.25 left waiting by the two
    // calls above arrive together with its own 0.5.
    Call<void>("StaticSettings_SetFloatSetting3", 0.5f);
    EXPECT_EQ(world->settings.moreWords[2], Bits(0.5f));
    EXPECT_EQ(world->settings.moreWords[1], Bits(0.25f));
    EXPECT_EQ(world->settings.words[0], 2u);
    // A world made afterwards starts from the object's settings.
    PhysicsWorld2D* later = PhysicsWorldManager2D_CreateWorld(manager, {0.0f, 0.0f});
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->settings.words[0], 2u);
    // A step that names no iteration count takes the world's.
    EXPECT_TRUE(PhysicsWorldManager2D_StepWorld(manager, later, 1.0f / 60.0f, 0));
}

// A gravity that is not finite is refused: the worlds and the setting keep
// the last one.
TEST_F(Physics2DEngineServicesTest, TheVectorSettingIsEveryWorldsGravity) {
    const StaticSettingsVector gravity{1.5f, -3.0f};
    Call<void>("StaticSettings_SetVectorSetting", &gravity);
    EXPECT_EQ(world->world->GetGravity(), b2Vec2(1.5f, -3.0f));
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // One bad component is enough for a refusal: the cases are NaN in x, infinity in y beside a
    // good x, and negative infinity in x beside a good y.
    const StaticSettingsVector refused[] = {{std::nanf(""), 0.0f}, {0.0f, kInf}, {-kInf, 1.0f}};
    for (const StaticSettingsVector& bad : refused) {
        SCOPED_TRACE(std::to_string(bad.x) + ", " + std::to_string(bad.y));
        EXPECT_EQ(RaisedClass("StaticSettings_SetVectorSetting", &bad), "System.ArgumentException");
        // Both components are read back after each refusal, which would show a half-done store:
        // for the second case, storing x before checking y would leave 0 in place of 1.5.
        StaticSettingsVector stored{};
        Call<void>("StaticSettings_GetVectorSetting", &stored);
        EXPECT_EQ(stored.x, 1.5f);
        EXPECT_EQ(stored.y, -3.0f);
        EXPECT_EQ(world->world->GetGravity(), b2Vec2(1.5f, -3.0f));
    }
    EXPECT_EQ(Raised("StaticSettings_SetVectorSetting", &refused[1]),
              "The value inf passed as 'value' is not a finite number");
}

TEST_F(Physics2DEngineServicesTest, TheBlockSettingIsNormalisedAsJobOptions) {
    StaticSettingsBlock block{};
    block.words[0] = 0xAB000302u;  // two switches, then bytes the block does not keep
    block.words[1] = 0;
    block.words[2] = static_cast<uint32_t>(-5);
    block.words[3] = 7;
    Call<void>("StaticSettings_SetBlockSetting", &block);
    StaticSettingsBlock read{};
    Call<void>("StaticSettings_GetBlockSetting", &read);
    // The low bytes 02 and 03 are each nonzero and come back as 01, giving 0x0101; the high bytes
    // 00 and AB are dropped.
    EXPECT_EQ(read.words[0], 0x0101u);
    EXPECT_EQ(read.words[1], 1u);
    // The -5 went in as 0xFFFFFFFB and comes back as 1, just as the zero in words[1] does, while
    // the positive 7 is kept as given.
    EXPECT_EQ(read.words[2], 1u);
    EXPECT_EQ(read.words[3], 7u);
    // The zero left here by the empty initialiser is raised to 1 as well.
    EXPECT_EQ(read.words[15], 1u);
}

TEST_F(Physics2DEngineServicesTest, TheTwoArgumentPairOperationIgnoresThePairBothWays) {
    EXPECT_FALSE(Call<bool>("StaticSettings_IsLayerPairIgnored", 3, 5));
    Call<void>("StaticSettings_ForwardLayerPair", 3, 5);
    EXPECT_TRUE(Call<bool>("StaticSettings_IsLayerPairIgnored", 3, 5));
    // The pair has no order: ignoring 3 with 5 also ignores 5 with 3.
    EXPECT_TRUE(Call<bool>("StaticSettings_IsLayerPairIgnored", 5, 3));
    Call<void>("StaticSettings_ForwardLayerPair", 40, 5);  // outside the matrix: nothing
    Call<void>("StaticSettings_SetLayerPair", 3, 5, false);
    EXPECT_FALSE(Call<bool>("StaticSettings_IsLayerPairIgnored", 3, 5));
}

TEST_F(Physics2DEngineServicesTest, ARegistryIdFindsTheWorldOfItsEntity) {
    GameEntity* entity = Entity();
    BodyComponent2D* body = Body(entity, {0.0f, 0.0f}, b2_staticBody);
    Register(entity, -7001);
    Register(body, -7002);
    int32_t out = 0;
    int32_t id = -7001;
    Call<void>("World2D_GetHandleOfEntry", &id, &out);
    EXPECT_EQ(out, static_cast<int32_t>(handle));
    id = -7002;  // a component: its entity's world
    // Cleared so that the answer for the component cannot be the one left over from the entity.
    out = 0;
    Call<void>("World2D_GetHandleOfEntry", &id, &out);
    EXPECT_EQ(out, static_cast<int32_t>(handle));
    id = -7999;  // no object
    Call<void>("World2D_GetHandleOfEntry", &id, &out);
    // The handle from the lookup before was still in out, so an unknown id has to write -1 itself
    // and may not just return.
    EXPECT_EQ(out, -1);
    entities.push_back(std::make_unique<GameEntity>(1));  // an entity in no world
    Register(entities.back().get(), -7003);
    id = -7003;
    Call<void>("World2D_GetHandleOfEntry", &id, &out);
    EXPECT_EQ(out, -1);
}

TEST_F(Physics2DEngineServicesTest, AColliderLiesAtItsTransformsDepth) {
    GameEntity* entity = Entity();
    colliders.push_back(std::make_unique<ShapeComponent2D>(1));
    ShapeComponent2D* collider = colliders.back().get();
    // Only the back link is set; the collider is not added to the entity's components, which is
    // why the link is taken back by hand at the end.
    collider->owner = entity;
    EXPECT_EQ(ShapeComponent2D_Depth(collider), 0.0f);  // no transform yet
    Placed(entity, Float4{1.0f, 2.0f, 5.0f, 0.0f});
    EXPECT_EQ(ShapeComponent2D_Depth(collider), 5.0f);
    PhysicsQueryFilter filter{};
    filter.rangeFlagA = true;
    filter.rangeMin = 4.0f;
    filter.rangeMax = 6.0f;
    // Depth 5 lies between 4 and 6, so the collider is kept; once the maximum drops to 4.5 it is
    // rejected.
    EXPECT_FALSE(PhysicsQueryFilter_RejectsByRange(&filter, collider));
    filter.rangeMax = 4.5f;
    EXPECT_TRUE(PhysicsQueryFilter_RejectsByRange(&filter, collider));
    collider->owner = nullptr;
}

TEST_F(Physics2DEngineServicesTest, TheModuleStateSyncsBodiesToTheirTransforms) {
    GameEntity* entity = Entity();
    BodyComponent2D* body = Body(entity, {0.0f, 0.0f}, b2_dynamicBody);
    Placed(entity, Float4{3.0f, 4.0f, 0.0f, 0.0f});
    // The value goes 0, 1, 1, 2, 3 over this test: it grows by one with each sync that had the
    // body to move, and an idle run leaves it alone.
    EXPECT_EQ(Call<uint64_t>("GlobalModuleState_GetValue"), 0u);
    Call<void>("GlobalModuleState_Run");
    EXPECT_EQ(body->body->GetPosition(), b2Vec2(3.0f, 4.0f));
    EXPECT_EQ(Call<uint64_t>("GlobalModuleState_GetValue"), 1u);
    Call<void>("GlobalModuleState_Run");  // nothing left to move
    EXPECT_EQ(Call<uint64_t>("GlobalModuleState_GetValue"), 1u);

    // Turning the flag on syncs at once; while it is on, a query syncs first.
    tree->localTransforms[0].position = Float4{-1.0f, 0.5f, 0.0f, 0.0f};
    // A byte of 2 turns the flag on just as 1 would.
    Call<void>("GlobalModuleState_SetFlag", uint8_t{2});
    EXPECT_EQ(body->body->GetPosition(), b2Vec2(-1.0f, 0.5f));
    tree->localTransforms[0].position = Float4{2.0f, 2.0f, 0.0f, 0.0f};
    PhysicsService2D_SyncBeforeQuery(manager);
    EXPECT_EQ(body->body->GetPosition(), b2Vec2(2.0f, 2.0f));
    EXPECT_EQ(Call<uint64_t>("GlobalModuleState_GetValue"), 3u);
    Call<void>("GlobalModuleState_SetFlag", uint8_t{0});
}

TEST_F(Physics2DEngineServicesTest, AJointPastItsBreakForceLetsGoAndTheIgnoringModeHolds) {
    const StaticSettingsVector gravity{0.0f, -10.0f};
    Call<void>("StaticSettings_SetVectorSetting", &gravity);
    // The box has mass 1 and gravity is 10, so its weight is 10: above a break force of 1 and far
    // below 1000. The second case has the same overload as the first and differs only in its mode.
    struct Case {
        float breakForce;
        int32_t mode;
        bool breaks;
    };
    for (const Case& c : {Case{1.0f, kJointBreakRelease, true}, Case{1.0f, 1, false},
                          Case{1000.0f, kJointBreakRelease, false}}) {
        GameEntity* anchorEntity = Entity();
        BodyComponent2D* anchor = Body(anchorEntity, {0.0f, 0.0f}, b2_staticBody);
        (void)anchor;
        GameEntity* hanging = Entity();
        BodyComponent2D* weight = Body(hanging, {0.0f, -2.0f}, b2_dynamicBody);
        // Bodies of earlier rounds stay registered, so each round needs its own id; the joint
        // count gives -7100, -7101 and -7102.
        const int32_t id = -7100 - static_cast<int32_t>(joints.size());
        // The joint names its other body by id, so the weight is registered before the joint is
        // added to the anchor's entity.
        Register(weight, id);
        auto joint = std::make_unique<RevoluteJointComponent2D>(1);
        RevoluteJointComponent2D* revolute = joint.get();
        revolute->connectedBody = id;
        joints.push_back(std::move(joint));
        GameEntity_AddComponent(anchorEntity, revolute);
        // Without this check a joint that was never made would pass for a broken one below.
        ASSERT_NE(revolute->joint, nullptr);
        Call<void>("JointComponent2D_SetBaseMode", static_cast<JointComponent2D*>(revolute), c.mode);
        Call<void>("JointComponent2D_SetBaseValueA", static_cast<JointComponent2D*>(revolute), c.breakForce);
        for (int step = 0; step < 10; ++step)
            PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60.0f, 8);
        // Breaking shows as the native joint going null; the component itself lives on in the
        // joints vector.
        EXPECT_EQ(revolute->joint == nullptr, c.breaks) << c.breakForce << " " << c.mode;
    }
}

}  // namespace
}  // namespace orrery

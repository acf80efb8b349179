/*
 * Exercises the 2D physics identifier table against real Box2D worlds, checking that ids and keys
 * name live objects and stop testing valid once their object or world slot is gone. Most tests
 * share a fixture that makes a gravity-free b2World, registers it and later takes its key out of
 * the table, while the fixture itself owns the world. Objects are made through the layer, so ids
 * come from the table, and the results are read back both by id and from the library's own lists
 * and counts. Several checks depend on a freed slot being the next one taken, so the order of
 * creating, destroying and creating again matters.
 */
#include "physics2d/physics_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace orrery {
namespace {

// Worlds registered in the identifier table for one test, freed after it.
class PhysicsIdsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so a world leaves the table while its
        // b2World still exists. A key a test has already freed itself can arrive here again, as
        // otherKey of the body keys test does.
        for (uint32_t key : keys) PhysicsIds_UnregisterWorld(key);
    }
    uint32_t World() {
        // Zero gravity keeps bodies where a test puts them unless a contact or joint moves them.
        worlds.push_back(std::make_unique<b2World>(b2Vec2{0.0f, 0.0f}));
        keys.push_back(PhysicsIds_RegisterWorld(worlds.back().get()));
        // The key belongs to worlds.back() only until the next call; a test with two worlds has to
        // keep the earlier pointer itself.
        return keys.back();
    }
    static uint64_t Body(uint32_t world, b2Vec2 position = {0, 0}) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        return PhysicsIds_CreateBody(world, def);
    }
    static uint64_t Box(uint64_t body, float half = 0.5f, float density = 1.0f) {
        // The polygon may be a local because Box2D clones the shape when it makes the fixture.
        // Mass is area times density: the defaults give a 1 by 1 box of mass 1.
        b2PolygonShape box;
        box.SetAsBox(half, half);
        b2FixtureDef def;
        def.shape = &box;
        def.density = density;
        return PhysicsIds_CreateShape(body, def);
    }

    // The table keeps plain pointers to these worlds, so they live on the heap: growth of the
    // vector moves the unique_ptrs and leaves the worlds at their addresses.
    std::vector<std::unique_ptr<b2World>> worlds;
    std::vector<uint32_t> keys;
};

TEST_F(PhysicsIdsTest, AWorldKeyNamesItsSlotUntilTheSlotIsFreedAndReused) {
    const uint32_t key = World();
    const uint32_t number = PhysicsWorldKey_Number(key);
    ASSERT_GE(number, 1u);
    ASSERT_LE(number, kPhysicsMaxWorlds);
    EXPECT_TRUE(PhysicsIds_WorldKeyIsValid(key));
    EXPECT_EQ(PhysicsIds_World(key), worlds.back().get());
    // Adding 1 << 16 raises the generation half and leaves the slot number alone, so the refusal
    // comes from the generation test.
    EXPECT_FALSE(PhysicsIds_WorldKeyIsValid(key + (1u << 16))) << "another generation";
    EXPECT_FALSE(PhysicsIds_WorldKeyIsValid(PhysicsWorldKey_Make(0, PhysicsWorldKey_Generation(key))));
    EXPECT_FALSE(PhysicsIds_WorldKeyIsValid(PhysicsWorldKey_Make(129, 0)));

    // Made before the world leaves the table and never destroyed. The same b2World is registered
    // again below with this body still in it, so the id goes stale through the table and not
    // through the body's end.
    const uint64_t body = Body(key);
    PhysicsIds_UnregisterWorld(key);
    EXPECT_FALSE(PhysicsIds_WorldKeyIsValid(key));
    EXPECT_EQ(PhysicsIds_World(key), nullptr);
    // The slot is taken again under a new generation; nothing of the old
    // world's ids names anything in the new one.
    keys.back() = PhysicsIds_RegisterWorld(worlds.back().get());
    EXPECT_EQ(PhysicsWorldKey_Number(keys.back()), number);
    // The sum is an int, so the cast is needed at the wrap: 65535 + 1 would be 65536, which no
    // 16-bit generation equals, and the cast makes it 0.
    EXPECT_EQ(PhysicsWorldKey_Generation(keys.back()), static_cast<uint16_t>(PhysicsWorldKey_Generation(key) + 1));
    const uint64_t fresh = Body(keys.back());
    EXPECT_FALSE(PhysicsIds_BodyIsValid(body));
    EXPECT_TRUE(PhysicsIds_BodyIsValid(fresh));
}

TEST_F(PhysicsIdsTest, ObjectIdsCarryIndexWorldAndGenerationAndGoStaleWhenDestroyed) {
    const uint32_t key = World();
    const uint64_t first = Body(key);
    const uint64_t second = Body(key, {3, 4});
    EXPECT_NE(PhysicsId_IndexPart(first), 0u);
    EXPECT_NE(PhysicsId_IndexPart(second), PhysicsId_IndexPart(first));
    // Keys count worlds from 1 and ids from 0: the world with key number 1 has world part 0 in its
    // objects' ids.
    EXPECT_EQ(PhysicsId_World(second), PhysicsWorldKey_Number(key) - 1);
    EXPECT_EQ(PhysicsIds_WorldKeyOf(second), key);
    EXPECT_EQ(PhysicsIds_Body(second)->GetPosition(), b2Vec2(3, 4));

    PhysicsIds_DestroyBody(first);
    EXPECT_FALSE(PhysicsIds_BodyIsValid(first));
    EXPECT_EQ(worlds.back()->GetBodyCount(), 1);
    const uint64_t reused = Body(key);
    // Without the same index the staleness checks after it would prove nothing, as the two ids
    // would name different slots.
    EXPECT_EQ(PhysicsId_IndexPart(reused), PhysicsId_IndexPart(first)) << "the freed slot is taken again";
    EXPECT_NE(PhysicsId_Generation(reused), PhysicsId_Generation(first));
    EXPECT_FALSE(PhysicsIds_BodyIsValid(first));
    PhysicsIds_DestroyBody(first);  // stale: nothing happens
    EXPECT_TRUE(PhysicsIds_BodyIsValid(reused));

    // In order: no id at all, a stale id whose slot is in use again, a world index one past the
    // table, an index part of 4001 in a world with two body slots used, and an index part of 0
    // with the world and generation kept.
    const uint64_t bad[] = {0, first, PhysicsId_Make(0, 128, 0), PhysicsId_Make(4000, PhysicsId_World(first), 0),
                            first & ~0xFFFFFFFFull};
    for (uint64_t id : bad) {
        EXPECT_FALSE(PhysicsIds_BodyIsValid(id)) << std::hex << id;
        EXPECT_FALSE(PhysicsIds_ShapeIsValid(id)) << std::hex << id;
        EXPECT_FALSE(PhysicsIds_JointIsValid(id)) << std::hex << id;
        EXPECT_FALSE(PhysicsIds_ChainIsValid(id)) << std::hex << id;
    }
}

TEST_F(PhysicsIdsTest, DestroyingABodyTakesItsShapesChainsAndJointsIds) {
    const uint32_t key = World();
    const uint64_t a = Body(key), b = Body(key, {2, 0});
    const uint64_t shape = Box(a);
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 1}};
    // The definition has no shape set, since the points give the segments their geometry.
    const uint64_t chain = PhysicsIds_CreateChain(a, points, 3, false, b2FixtureDef{});
    b2DistanceJointDef def;
    // The joint definition takes library bodies, so the ids are looked up first; the layer then
    // makes the joint from the definition and gives it an id.
    def.Initialize(PhysicsIds_Body(a), PhysicsIds_Body(b), {0, 0}, {2, 0});
    const uint64_t joint = PhysicsIds_CreateJoint(key, def);
    ASSERT_TRUE(PhysicsIds_ShapeIsValid(shape));
    ASSERT_TRUE(PhysicsIds_ChainIsValid(chain));
    ASSERT_TRUE(PhysicsIds_JointIsValid(joint));
    PhysicsIds_DestroyBody(a);
    EXPECT_FALSE(PhysicsIds_ShapeIsValid(shape));
    EXPECT_FALSE(PhysicsIds_ChainIsValid(chain));
    EXPECT_FALSE(PhysicsIds_JointIsValid(joint));
    // Read from the library, to show that the joint itself went with the body and not just its id.
    // Body b, at the joint's other end, has to survive.
    EXPECT_EQ(worlds.back()->GetJointCount(), 0);
    EXPECT_TRUE(PhysicsIds_BodyIsValid(b));
}

TEST_F(PhysicsIdsTest, AChainIsOneShapePerSegmentEachNamingTheChain) {
    const uint32_t key = World();
    const uint64_t body = Body(key);
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint64_t open = PhysicsIds_CreateChain(body, points, 4, false, b2FixtureDef{});
    const uint64_t loop = PhysicsIds_CreateChain(body, points, 4, true, b2FixtureDef{});
    // Four points make 3 segments when open and 4 when the last point is joined to the first,
    // hence the 7 fixtures counted below.
    EXPECT_EQ(PhysicsIds_ChainSegmentCount(open), 3);
    EXPECT_EQ(PhysicsIds_ChainSegmentCount(loop), 4);
    int fixtures = 0;
    for (b2Fixture* f = PhysicsIds_Body(body)->GetFixtureList(); f != nullptr; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 7);
    // Box adds an eighth fixture to the body, so this has to come after the count.
    EXPECT_EQ(PhysicsIds_ShapeChain(Box(body)), 0u);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(PhysicsIds_ShapeChain(PhysicsIds_ChainSegment(open, i)), open);
    EXPECT_EQ(PhysicsIds_ChainSegment(open, 3), 0u);
    EXPECT_EQ(PhysicsIds_ChainSegment(open, -1), 0u);
    // Taken while the chain lives, because an invalid chain answers 0 for its segments and the
    // check below would then test nothing.
    const uint64_t segment = PhysicsIds_ChainSegment(open, 0);
    PhysicsIds_DestroyChain(open);
    EXPECT_FALSE(PhysicsIds_ChainIsValid(open));
    EXPECT_FALSE(PhysicsIds_ShapeIsValid(segment));
    EXPECT_TRUE(PhysicsIds_ChainIsValid(loop));

    // Runs the library would assert on are refused.
    const b2Vec2 nan{std::numeric_limits<float>::quiet_NaN(), 0};
    const b2Vec2 withNan[] = {{0, 0}, nan, {2, 0}};
    // The repeated first point would make a segment of no length.
    const b2Vec2 doubled[] = {{0, 0}, {0, 0}, {1, 0}};
    EXPECT_EQ(PhysicsIds_CreateChain(body, withNan, 3, false, b2FixtureDef{}), 0u);
    EXPECT_EQ(PhysicsIds_CreateChain(body, doubled, 3, false, b2FixtureDef{}), 0u);
    EXPECT_EQ(PhysicsIds_CreateChain(body, points, 1, false, b2FixtureDef{}), 0u);
    // Two points do for an open run but not for a loop, whose closing segment would lie back over
    // the first.
    EXPECT_EQ(PhysicsIds_CreateChain(body, points, 2, true, b2FixtureDef{}), 0u);
    EXPECT_EQ(PhysicsIds_CreateChain(body, nullptr, 4, false, b2FixtureDef{}), 0u);
}

TEST_F(PhysicsIdsTest, AShapeDestroyedWithoutMassUpdateLeavesTheBodysMass) {
    const uint32_t key = World();
    const uint64_t body = Body(key);
    Box(body, 0.5f, 1.0f);
    const uint64_t heavy = Box(body, 1.0f, 4.0f);
    const uint64_t light = Box(body, 0.5f, 1.0f);
    // 1 + 16 + 1 = 18: the heavy box is 2 by 2 at density 4.
    const float mass = PhysicsIds_Body(body)->GetMass();
    PhysicsIds_DestroyShape(heavy, false);
    // Still 18, although the boxes left add up to 2.
    EXPECT_FLOAT_EQ(PhysicsIds_Body(body)->GetMass(), mass);
    EXPECT_FALSE(PhysicsIds_ShapeIsValid(heavy));
    // The update recomputes from the fixtures present, so it also drops the 16 kept from the heavy
    // box: the mass goes from 18 to 1.
    PhysicsIds_DestroyShape(light, true);
    EXPECT_FLOAT_EQ(PhysicsIds_Body(body)->GetMass(), 1.0f) << "recomputed from the one box left";
}

TEST_F(PhysicsIdsTest, TransformsReadAndSetWithRotationAsCosineAndSine) {
    const uint32_t key = World();
    const uint64_t body = Body(key, {1, 2});
    // Cosine 0 and sine 1 are a quarter turn. Box2D keeps the angle as a float, so the pair read
    // back is near these values and not exactly equal, which is why the checks allow 1e-6.
    PhysicsIds_BodySetTransform(body, {3, 4}, 0.0f, 1.0f);
    const PhysicsTransform2D t = PhysicsIds_BodyTransform(body);
    EXPECT_EQ(t.position, b2Vec2(3, 4));
    EXPECT_NEAR(t.cosine, 0.0f, 1e-6f);
    EXPECT_NEAR(t.sine, 1.0f, 1e-6f);
    EXPECT_NEAR(PhysicsIds_Body(body)->GetAngle(), b2_pi / 2, 1e-6f);
}

TEST_F(PhysicsIdsTest, UserDataWordsBelongToEachObject) {
    const uint32_t key = World();
    const uint64_t a = Body(key), b = Body(key);
    const uint64_t shape = Box(a);
    PhysicsIds_SetBodyUserData(a, 11);
    PhysicsIds_SetShapeUserData(shape, 22);
    EXPECT_EQ(PhysicsIds_BodyUserData(a), 11u);
    EXPECT_EQ(PhysicsIds_BodyUserData(b), 0u);
    EXPECT_EQ(PhysicsIds_ShapeUserData(shape), 22u);
    PhysicsIds_DestroyBody(a);
    EXPECT_EQ(PhysicsIds_BodyUserData(a), 0u);
    const uint64_t reused = Body(key);
    // Establishes that the new body sits in the slot that held 11, so the 0 below shows the word
    // was cleared.
    EXPECT_EQ(PhysicsId_IndexPart(reused), PhysicsId_IndexPart(a));
    EXPECT_EQ(PhysicsIds_BodyUserData(reused), 0u) << "a reused slot starts without user data";
}

// A joint destroyed from inside a step (a contact callback) stays.
class DestroyInStep : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override {
        PhysicsIds_DestroyJoint(joint);
        // Without this flag a surviving joint could just mean that no contact ever began.
        called = true;
    }
    uint64_t joint = 0;
    bool called = false;
};

TEST_F(PhysicsIdsTest, TouchingContactsHaveIdsThatEndWithTheTouchAndStayWithTheirWorld) {
    const uint32_t key = World();
    // Boxes reaching 0.5 from centres 0.9 apart overlap by 0.1, so they touch in the first step.
    const uint64_t a = Body(key, {0, 0}), b = Body(key, {0.9f, 0});
    Box(a);
    Box(b);
    worlds.back()->Step(1.0f / 60, 8, 3);
    b2Contact* contact = worlds.back()->GetContactList();
    ASSERT_NE(contact, nullptr);
    const uint64_t id = PhysicsIds_ContactOf(key, contact);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(PhysicsIds_ContactIsValid(id));
    EXPECT_EQ(PhysicsId_World(id), PhysicsWorldKey_Number(key) - 1);

    // Out of the table, the library world steps on: its contacts reach no
    // later world of the slot.
    b2World* old = worlds.back().get();
    // The key is dropped from the fixture's list as well, but the b2World stays in worlds, which
    // keeps old usable after World() adds another.
    PhysicsIds_UnregisterWorld(key);
    keys.pop_back();
    EXPECT_FALSE(PhysicsIds_ContactIsValid(id));
    const uint32_t next = World();
    ASSERT_EQ(PhysicsWorldKey_Number(next), PhysicsWorldKey_Number(key));
    b2Body* far = old->GetBodyList();
    // Moving the body 20 away ends the touch in one step, and moving it back begins a new one in
    // the next, both while the slot belongs to the other world.
    far->SetTransform({20, 0}, 0);
    old->Step(1.0f / 60, 8, 3);
    far->SetTransform({0.9f, 0}, 0);
    old->Step(1.0f / 60, 8, 3);
    // Makes sure there is a real contact to ask about; a null one would make the check below say
    // nothing.
    ASSERT_NE(old->GetContactList(), nullptr);
    EXPECT_EQ(PhysicsIds_ContactOf(next, old->GetContactList()), 0u);
}

TEST_F(PhysicsIdsTest, AJointIsNotDestroyedWhileItsWorldIsInsideAStep) {
    const uint32_t key = World();
    const uint64_t a = Body(key, {0, 0}), b = Body(key, {0.5f, 0});
    Box(a);
    Box(b);
    b2DistanceJointDef def;
    def.Initialize(PhysicsIds_Body(a), PhysicsIds_Body(b), {0, 0}, {0.5f, 0});
    // Box2D by default lets no contact form between jointed bodies, and without one the callback
    // would not run.
    def.collideConnected = true;
    DestroyInStep listener;
    listener.joint = PhysicsIds_CreateJoint(key, def);
    // A b2World has a single contact listener, so this one replaces any set before it; the test
    // asks nothing of contact ids.
    worlds.back()->SetContactListener(&listener);
    worlds.back()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(listener.called);
    EXPECT_TRUE(PhysicsIds_JointIsValid(listener.joint));
    EXPECT_EQ(worlds.back()->GetJointCount(), 1);
    // The listener is a local of this test and the world outlives it, so the pointer must not stay
    // behind.
    worlds.back()->SetContactListener(nullptr);
    PhysicsIds_DestroyJoint(listener.joint);
    EXPECT_FALSE(PhysicsIds_JointIsValid(listener.joint));
    EXPECT_EQ(worlds.back()->GetJointCount(), 0);
}

TEST(PhysicsIdsValues, VectorsAndRotationsAreValidOnlyFiniteAndRotationsOfUnitLength) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Finite is enough for a vector: 1e30 passes although its square is beyond a float.
    EXPECT_TRUE(PhysicsIds_VectorIsValid({1e30f, -2}));
    EXPECT_FALSE(PhysicsIds_VectorIsValid({nan, 0}));
    EXPECT_FALSE(PhysicsIds_VectorIsValid({0, inf}));
    struct Case {
        float c, s;
        bool valid;
    };
    // The pair 0.7071, 0.7071 has a squared length of about 0.99998, off by 2e-5 and within the
    // 6.0e-4 tolerance; 0.9, 0 gives 0.81 and fails.
    const Case cases[] = {{1, 0, true},      {0, 1, true},    {0.6f, 0.8f, true}, {2, 0, false},
                          {0, 0, false},     {nan, 0, false}, {inf, 0, false},    {0.7071f, 0.7071f, true},
                          {0.9f, 0.0f, false}};
    for (const Case& c : cases) EXPECT_EQ(PhysicsIds_RotationIsValid(c.c, c.s), c.valid) << c.c << ", " << c.s;
}

TEST_F(PhysicsIdsTest, AWorldsBodyKeysFindWhatTheFullLookupFindsInThatWorldAndNothingElse) {
    const uint32_t key = World(), otherKey = World();
    const uint64_t live = Body(key), gone = Body(key), elsewhere = Body(otherKey);
    // Destroyed before the keys are taken, since a view holds just for a run that creates and
    // destroys nothing.
    PhysicsIds_DestroyBody(gone);
    const PhysicsBodyKeys view = PhysicsIds_BodyKeys(PhysicsId_World(live));
    // For a world in slot 0, taking 1 << 32 away borrows from the generation and leaves a world
    // part of 0xFFFF, which is outside the table.
    const uint64_t cases[] = {
        live,
        gone,                                   // a freed slot
        live + (uint64_t{1} << 48),             // another generation
        live & ~uint64_t{0xFFFFFFFF},           // index part 0
        live + 40,                              // past the slots
        (live & ~uint64_t{0xFFFFFFFF}) + (uint64_t{1} << 32),  // the next world, index part 0
        live - (uint64_t{1} << 32),             // the world before
        PhysicsId_Make(0, kPhysicsMaxWorlds, 0),
    };
    for (uint64_t id : cases) EXPECT_EQ(PhysicsBodyKeys_Find(view, id), PhysicsIds_Body(id)) << std::hex << id;
    // The comparison above would also pass if both lookups answered null for the live body.
    EXPECT_NE(PhysicsBodyKeys_Find(view, live), nullptr);
    EXPECT_EQ(PhysicsBodyKeys_Find(view, elsewhere), nullptr) << "another world's body";
    int freedSlotFound = 0;  // under any generation, the next use's included
    for (uint64_t generation = 0; generation < 0x10000; ++generation) {
        // The mask keeps the index and world parts, and the generation fills the top 16 bits. A
        // freed slot's key has an index part of 0 and these ids do not, so none of the 65536 can
        // match.
        const uint64_t forged = (gone & ((uint64_t{1} << 48) - 1)) | generation << 48;
        freedSlotFound += PhysicsBodyKeys_Find(view, forged) != nullptr || PhysicsIds_Body(forged) != nullptr ||
                          PhysicsIds_BodyIsValid(forged);
    }
    EXPECT_EQ(freedSlotFound, 0);
    // Shows that the null above came from the view's world and not from a dead body.
    EXPECT_NE(PhysicsIds_Body(elsewhere), nullptr);
    const PhysicsBodyKeys none = PhysicsIds_BodyKeys(kPhysicsMaxWorlds);
    // With a count of 0 every slot is past the end, so the lookup returns before it touches the
    // null key pointer.
    EXPECT_EQ(PhysicsBodyKeys_Find(none, live), nullptr);
    PhysicsIds_UnregisterWorld(otherKey);
    // The world part is read from the bits of the id, so it can still be had after the id has gone
    // stale.
    EXPECT_EQ(PhysicsIds_BodyKeys(PhysicsId_World(elsewhere)).count, 0u) << "a slot not in use has no keys";
}

}  // namespace
}  // namespace orrery

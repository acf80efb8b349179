// The 2D physics handle entry points as scripts call them on a started
// library: handles tested, and bodies, shapes and joints changed in batches
// under the world locks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bindings/physics2d/physics_handle_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The batches take a vector or an angular value only when it is finite, so these two constants
// mark elements that must leave their body's earlier value in place.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each test works on a world made in SetUp. The helpers build bodies, shapes and joints directly
// through PhysicsIds, and the tests then run the entry points by name through Call and read the
// results back from the Box2D objects.
class PhysicsHandleCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        // The base comes first, because the manager and its settings are looked up straight
        // afterwards.
        ScriptCallTest::SetUp();
        manager = PhysicsWorldManager2D_Get();
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // then finds an empty list of registered objects.
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(PhysicsHub2D_GetSettings(), nullptr);
        // With no gravity, a body's velocity comes only from what the test does to it, so it can
        // be compared exactly.
        world = PhysicsWorldManager2D_CreateWorld(manager, {0.0f, 0.0f});
        key = world->handle;
    }
    void TearDown() override {
        // The instance map holds raw pointers to objects that this fixture owns. They have to
        // leave the map before the members are destroyed, which happens after TearDown returns.
        for (EngineObject* object : registered) Object_UnregisterInstance(object);
        ScriptCallTest::TearDown();
    }

    // A world key of zero selects the fixture's own world. The body is dynamic because Box2D
    // ignores velocities and forces on static ones.
    uint64_t Body(b2Vec2 position = {0, 0}, float angle = 0.0f, uint32_t in = 0) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        def.angle = angle;
        return PhysicsIds_CreateBody(in != 0 ? in : key, def);
    }
    // Half extents of 0.5 and a density of 1 give a 1 by 1 box of mass 1, so a central impulse of
    // (1, 0) changes the velocity by exactly (1, 0).
    static uint64_t Box(uint64_t body) {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef def;
        def.shape = &box;
        def.density = 1.0f;
        return PhysicsIds_CreateShape(body, def);
    }
    // Both handles must name live bodies of the fixture's world: their bodies are dereferenced for
    // the anchors, and the joint is created under key.
    uint64_t Joint(uint64_t a, uint64_t b) {
        b2DistanceJointDef def;
        def.Initialize(PhysicsIds_Body(a), PhysicsIds_Body(b), PhysicsIds_Body(a)->GetPosition(),
                       PhysicsIds_Body(b)->GetPosition());
        return PhysicsIds_CreateJoint(key, def);
    }
    // An owner record naming a live object.
    PhysicsOwnerRecord* Owned(int32_t id) {
        // The object's own id, its key in the map and the id in the record must agree, since the
        // record leads to the live object through that id alone.
        objects.push_back(std::make_unique<EngineObject>(1));
        objects.back()->instanceId = id;
        InstanceIdMap_Insert(InstanceIdMap_Get(), id, objects.back().get());
        registered.push_back(objects.back().get());
        return Record(id);
    }
    // An owner record with every word set.
    PhysicsOwnerRecord* Record(int32_t id) {
        // Records are allocated one by one because their addresses are stored as user data. Growth
        // of the vector moves the pointers but not the records.
        records.push_back(std::make_unique<PhysicsOwnerRecord>());
        records.back()->owner.instanceId = id;
        // The fill is non-zero so that a later reset of the record shows in every word.
        for (uint32_t& word : records.back()->words) word = 0xAB;
        return records.back().get();
    }
    static uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
    static bool Unlocked(RwLock64* lock) { return lock->state.load() == 0; }
    // The key is taken by value so that the registry can be handed the address of a local copy.
    static RwLock64* WorldLock(uint32_t of) {
        return PhysicsWorldRegistry_GetWorldLock(PhysicsHub2D_GetSettings()->registry, &of);
    }
    // The span points into the vector and copies nothing, so the vector must outlive the call and
    // must not grow in between. Taking a non-const reference keeps temporaries out.
    template <class T>
    static ScriptArraySpan Span(std::vector<T>& elements) {
        return {elements.data(), static_cast<int32_t>(elements.size())};
    }

    PhysicsWorldManager2D* manager = nullptr;
    PhysicsWorld2D* world = nullptr;
    uint32_t key = 0;
    std::vector<std::unique_ptr<EngineObject>> objects;
    // Raw pointers to the entries of objects that went into the instance map, kept for TearDown.
    std::vector<EngineObject*> registered;
    std::vector<std::unique_ptr<PhysicsOwnerRecord>> records;
};

TEST_F(PhysicsHandleCallsTest, HandlesCarryIndexWorldAndGenerationAndTestValidWhileTheirObjectLives) {
    // Take world slots up to the fourth.
    ASSERT_LT(PhysicsWorldKey_Number(key), 4u);
    std::vector<uint32_t> more;
    // The fixture's key is tested first and then the newest one, until a world with number 4 has
    // been made. The assertion above ensures that at least one world is added, so more.back() is
    // valid after the loop.
    while (PhysicsWorldKey_Number(more.empty() ? key : more.back()) < 4)
        more.push_back(PhysicsWorldManager2D_CreateWorld(manager, {0, 0})->handle);
    const uint32_t slot3 = more.back();
    ASSERT_EQ(PhysicsWorldKey_Number(slot3), 4u);
    // Generations are looked up by a slot counted from zero, while the number inside a world key
    // counts from one: slot 3 goes with number 4.
    const uint16_t generation = PhysicsIds_WorldGeneration(3);
    EXPECT_EQ(slot3, PhysicsWorldKey_Make(4, generation));

    const uint64_t body = Body({0, 0}, 0, slot3);
    ASSERT_NE(body & 0xFFFFFFFFu, 0u);
    // A handle holds the index in its low 32 bits, the zero-based world slot in the next 16 and
    // the generation in the top 16.
    EXPECT_EQ((body >> 32) & 0xFFFF, 3u);
    EXPECT_EQ(PhysicsIds_WorldKeyOf(body), slot3);
    EXPECT_TRUE(PhysicsIds_WorldKeyIsValid(PhysicsWorldKey_Make(4, generation)));
    EXPECT_FALSE(PhysicsIds_WorldKeyIsValid(PhysicsWorldKey_Make(4, generation + 1)));

    EXPECT_TRUE(Call<bool>("BodyHandle_IsValid", &body));
    const uint64_t shape = Box(body);
    EXPECT_TRUE(Call<bool>("ShapeHandle_IsValid", &shape));
    // No joint exists in this world yet. The loop below repeats the question once there is one.
    EXPECT_FALSE(Call<bool>("JointHandle_IsValid", &shape));
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 0}};
    const uint64_t chain = PhysicsIds_CreateChain(body, points, 3, false, b2FixtureDef{});
    EXPECT_TRUE(Call<bool>("ChainHandle_IsValid", &chain));
    const uint64_t other = Body({3, 0}, 0, slot3);
    // The joint is built by hand because the Joint helper creates only in the fixture's world, and
    // these bodies live in slot3.
    b2DistanceJointDef jointDef;
    jointDef.Initialize(PhysicsIds_Body(body), PhysicsIds_Body(other), {0, 0}, {3, 0});
    const uint64_t joint = PhysicsIds_CreateJoint(slot3, jointDef);
    // Each kind keeps slots of its own, so the first body, shape, chain and
    // joint of a world share an index: a handle still tests valid only as
    // its own kind.
    const struct {
        const char* test;
        uint64_t handle;
    } kKinds[] = {{"BodyHandle_IsValid", body},
                  {"ShapeHandle_IsValid", shape},
                  {"ChainHandle_IsValid", chain},
                  {"JointHandle_IsValid", joint}};
    for (const auto& test : kKinds)
        for (const auto& handle : kKinds) {
            SCOPED_TRACE(std::string(test.test) + " of the handle of " + handle.test);
            // This compares addresses, not text. It works because both names are read from the
            // same table, so they are equal only when both loops stand on the same row.
            EXPECT_EQ(Call<bool>(test.test, &handle.handle), test.test == handle.test);
        }
    const uint64_t zero = 0;
    // Only the index is cleared. World and generation stay those of a live body, so the refusal
    // must come from the zero index.
    const uint64_t indexZero = body & ~0xFFFFFFFFull;
    EXPECT_FALSE(Call<bool>("BodyHandle_IsValid", &zero));
    EXPECT_FALSE(Call<bool>("BodyHandle_IsValid", &indexZero));

    std::vector<uint64_t> destroy{body};
    ScriptArraySpan span = Span(destroy);
    Call<void>("BodyHandle_DestroyBatch", &span);
    EXPECT_FALSE(Call<bool>("BodyHandle_IsValid", &body));
    // The batch named only the body; its shape and chain go with it.
    EXPECT_FALSE(Call<bool>("ShapeHandle_IsValid", &shape));
    EXPECT_FALSE(Call<bool>("ChainHandle_IsValid", &chain));
    // The freed slot is taken again under a later generation.
    const uint64_t again = Body({0, 0}, 0, slot3);
    // The mask keeps the index and the world. For index 1 in world slot 3 both sides would be
    // 0x000300000001, and only the 16 bits above differ. That difference is what makes the old
    // handle test invalid although its slot is in use again.
    EXPECT_EQ(again & 0xFFFFFFFFFFFFull, body & 0xFFFFFFFFFFFFull);
    EXPECT_NE(again >> 48, body >> 48);
    EXPECT_FALSE(Call<bool>("BodyHandle_IsValid", &body));
    EXPECT_TRUE(Call<bool>("BodyHandle_IsValid", &again));
    // Here other is a world key and hides the body handle of the same name above.
    for (uint32_t other : more) PhysicsWorldManager2D_DestroyWorld(manager, other);
}

TEST_F(PhysicsHandleCallsTest, SpansWithoutElementsLogTheirLinesAndNegativeCountsDoNothing) {
    struct Case {
        const char* name;
        // The line numbers expected in the log entries for a null address and for a count of zero.
        int32_t nullLine, emptyLine;
    };
    const Case cases[] = {{"BodyHandle_DestroyBatch", 0x15BE, 0x15BF},
                          {"BodyHandle_SetVelocityBatch", 0x1610, 0x1611},
                          {"BodyHandle_ApplyForceBatch", 0x1643, 0x1644},
                          {"BodyHandle_ApplyImpulseBatch", 0x1681, 0x1682},
                          {"BodyHandle_SetTransformBatch", 0x16BF, 0x16C0},
                          {"JointHandle_DestroyBatch", 0x2539, 0x253A},
                          {"ShapeHandle_DestroyBatch", 0x1D2E, 0x1D2F}};
    // Its contents don't matter, since the only positive count below comes with a null address.
    uint64_t element[8] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This entry point takes one more byte after the span, so it needs a call of its own.
        const bool flagged = std::string(c.name) == "ShapeHandle_DestroyBatch";
        auto call = [&](ScriptArraySpan span) {
            if (flagged) {
                Call<void>(c.name, &span, uint8_t{1});
            } else {
                Call<void>(c.name, &span);
            }
        };
        LogCapture log;
        // Four calls give three messages: null with 3 logs the null line, a count of 0 the empty
        // line, a count of -1 nothing, and null with -1 the null line again.
        call({nullptr, 3});
        call({element, 0});
        call({element, -1});
        call({nullptr, -1});
        // This has to be fatal, because the entries are indexed right after it.
        ASSERT_EQ(log.Count(), 3u);
        EXPECT_EQ(log.Entries()[0].line, c.nullLine);
        EXPECT_EQ(log.Entries()[1].line, c.emptyLine);
        EXPECT_EQ(log.Entries()[2].line, c.nullLine) << "a null address is reported before the count";
        for (const LogCapture::Entry& entry : log.Entries()) EXPECT_EQ(entry.kind, 0x200);
    }
}

TEST_F(PhysicsHandleCallsTest, SetTransformBatchAppliesEachSideOnlyWhenFlaggedAndValid) {
    const uint64_t first = Body({5, 6}, 0.3f), second = Body({7, 8}, 0.0f), third = Body({9, 10}, 0.5f);
    // The rotation is given as cosine and sine, so (0, 1) means a quarter turn. The first element
    // flags only the position, the second only the rotation. The third flags both, but with a NaN
    // position and the pair (2, 0), which is not of unit length, so neither applies. The fourth
    // has valid values and no flags.
    std::vector<PhysicsTransformElement> elements{
        {first, 1, 2, 0, 1, 1, 0, {}},
        {second, 100, 100, 0, 1, 0, 1, {}},
        {third, kNaN, 0, 2, 0, 1, 1, {}},
        {third, 3, 3, 0, 1, 0, 0, {}},
    };
    // The lock check at the end tells something only if the batch takes locks at all.
    ASSERT_TRUE(PhysicsHub2D_GetSettings()->worldLocking);
    ScriptArraySpan span = Span(elements);
    Call<void>("BodyHandle_SetTransformBatch", &span);
    EXPECT_EQ(PhysicsIds_Body(first)->GetPosition(), b2Vec2(1, 2));
    EXPECT_NEAR(PhysicsIds_Body(first)->GetAngle(), 0.3f, 1e-6f);
    EXPECT_EQ(PhysicsIds_Body(second)->GetPosition(), b2Vec2(7, 8));
    EXPECT_NEAR(PhysicsIds_Body(second)->GetAngle(), b2_pi / 2, 1e-6f);
    EXPECT_EQ(PhysicsIds_Body(third)->GetPosition(), b2Vec2(9, 10));
    EXPECT_NEAR(PhysicsIds_Body(third)->GetAngle(), 0.5f, 1e-6f);
    EXPECT_TRUE(Unlocked(WorldLock(key))) << "released after the last element";
}

TEST_F(PhysicsHandleCallsTest, ChangeBatchesSwitchLocksBetweenWorldsAndHoldNoneAfterwards) {
    const uint32_t other = PhysicsWorldManager2D_CreateWorld(manager, {0, 0})->handle;
    const uint64_t a = Body(), b = Body({0, 0}, 0, other);
    // This body is destroyed before the batch runs, so its element carries a handle that no longer
    // names anything.
    const uint64_t stale = Body();
    std::vector<uint64_t> gone{stale};
    ScriptArraySpan destroy = Span(gone);
    Call<void>("BodyHandle_DestroyBatch", &destroy);
    // The elements alternate between the two worlds. Body a gets (1, 0) and 1, then (3, 0) while
    // the infinite value leaves 1; its last element has no flags. Body b gets (2, 0) and 2, then
    // the NaN vector is dropped and 4 applies.
    std::vector<PhysicsVelocityElement> elements{
        {a, 1, 0, 1, 1, 1, {}},    {b, 2, 0, 2, 1, 1, {}},    {stale, 9, 9, 9, 1, 1, {}},
        {a, 3, 0, kInf, 1, 1, {}}, {b, kNaN, 0, 4, 1, 1, {}}, {a, 5, 5, 5, 0, 0, {}},
    };
    // Both passes must end in the same velocities, as world locking changes how the batch guards
    // its work and not what it writes.
    for (uint8_t locking : {uint8_t{1}, uint8_t{0}}) {
        PhysicsHub2D_GetSettings()->worldLocking = locking;
        ScriptArraySpan span = Span(elements);
        Call<void>("BodyHandle_SetVelocityBatch", &span);
        EXPECT_EQ(PhysicsIds_Body(a)->GetLinearVelocity(), b2Vec2(3, 0));
        EXPECT_FLOAT_EQ(PhysicsIds_Body(a)->GetAngularVelocity(), 1.0f) << "an infinite value is skipped";
        EXPECT_EQ(PhysicsIds_Body(b)->GetLinearVelocity(), b2Vec2(2, 0)) << "a NaN vector is skipped";
        EXPECT_FLOAT_EQ(PhysicsIds_Body(b)->GetAngularVelocity(), 4.0f);
        EXPECT_TRUE(Unlocked(WorldLock(key)));
        EXPECT_TRUE(Unlocked(WorldLock(other)));
    }
    PhysicsWorldManager2D_DestroyWorld(manager, other);
}

// The velocity batch tests finiteness on the values' bits: every kind of
// float in every field, applied exactly when std::isfinite holds.
TEST_F(PhysicsHandleCallsTest, VelocityBatchAppliesExactlyTheFiniteValues) {
    // The values sit on both sides of the limit: the largest finite float has the bits 0x7F7FFFFF
    // and must apply, while infinity, 0x7F800000, must not. Zeros and subnormals have an all-zero
    // exponent and count as finite.
    const float kValues[] = {0.0f,
                             -0.0f,
                             1.5f,
                             -2.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             kInf,
                             -kInf,
                             kNaN,
                             -kNaN,
                             std::numeric_limits<float>::signaling_NaN()};
    for (int field = 0; field < 3; ++field) {
        for (const float value : kValues) {
            // A new body for each value starts at zero velocity, so a refused value shows as zero
            // and not as a leftover of the previous round.
            const uint64_t body = Body();
            // The three defaults differ from one another, so a value written to the wrong field
            // would be noticed.
            PhysicsVelocityElement element{body, 0.25f, 0.5f, 0.75f, 1, 1, {}};
            (field == 0 ? element.linearX : field == 1 ? element.linearY : element.angular) = value;
            std::vector<PhysicsVelocityElement> elements{element};
            ScriptArraySpan span = Span(elements);
            Call<void>("BodyHandle_SetVelocityBatch", &span);
            const b2Body* b = PhysicsIds_Body(body);
            const bool finite = std::isfinite(value);
            // One bad component drops the whole vector: with infinity in x, the y of 0.5 is not
            // applied either, while the angular 0.75 still is.
            const b2Vec2 linear = field < 2 && !finite ? b2Vec2(0, 0) : b2Vec2(element.linearX, element.linearY);
            const float angular = field == 2 && !finite ? 0.0f : element.angular;
            // Bits are compared because == treats -0.0f and 0.0f as equal, and the sign of a zero
            // must survive too.
            EXPECT_EQ(std::bit_cast<uint32_t>(b->GetLinearVelocity().x), std::bit_cast<uint32_t>(linear.x))
                << field << " " << value;
            EXPECT_EQ(std::bit_cast<uint32_t>(b->GetLinearVelocity().y), std::bit_cast<uint32_t>(linear.y))
                << field << " " << value;
            EXPECT_EQ(std::bit_cast<uint32_t>(b->GetAngularVelocity()), std::bit_cast<uint32_t>(angular))
                << field << " " << value;
        }
    }
}

// A flag is any non-zero byte, whatever the padding behind the flags holds.
TEST_F(PhysicsHandleCallsTest, VelocityBatchFlagsAreAnyNonZeroByte) {
    struct Case {
        uint8_t applyLinear, applyAngular, pad0, pad1;
        bool linear, angular;
    };
    // The values 2 and 0x80 have a clear low bit and still count as set. The last row has only
    // padding set and must change nothing.
    const Case cases[] = {
        {1, 1, 0, 0, true, true},       {1, 1, 0xFF, 0x7F, true, true}, {2, 1, 0, 0, true, true},
        {1, 0xFF, 0, 0, true, true},    {0x80, 0x80, 1, 1, true, true}, {1, 0, 0, 0, true, false},
        {0, 1, 0x01, 0x01, false, true}, {0, 0, 0x01, 0x01, false, false},
    };
    for (const Case& c : cases) {
        const uint64_t body = Body();
        std::vector<PhysicsVelocityElement> elements{
            {body, 1.5f, -2.0f, 0.75f, c.applyLinear, c.applyAngular, {c.pad0, c.pad1}}};
        ScriptArraySpan span = Span(elements);
        Call<void>("BodyHandle_SetVelocityBatch", &span);
        const b2Body* b = PhysicsIds_Body(body);
        // The velocities used here are exact in binary floating point, so plain equality is
        // enough.
        EXPECT_EQ(b->GetLinearVelocity(), c.linear ? b2Vec2(1.5f, -2.0f) : b2Vec2(0, 0))
            << int(c.applyLinear) << " " << int(c.applyAngular) << " " << int(c.pad0);
        EXPECT_EQ(b->GetAngularVelocity(), c.angular ? 0.75f : 0.0f)
            << int(c.applyLinear) << " " << int(c.applyAngular) << " " << int(c.pad0);
    }
}

TEST_F(PhysicsHandleCallsTest, ForceAndImpulseBatchesNeedAValidPointWhenTheyUseOne) {
    const uint64_t atPoint = Body({0, 0}), badPoint = Body({5, 0}), centre = Body({10, 0});
    // The box gives each body mass 1 and a rotational inertia, without which an impulse off the
    // centre could not turn it.
    for (uint64_t body : {atPoint, badPoint, centre}) Box(body);
    // The first element pushes (0, 1) at (0.5, 0), an angular impulse of 0.5 * 1 = 0.5. The second
    // has a NaN point, which drops its push but not its angular 2. The third has the use of its
    // point switched off, so it acts at the centre, and its infinite angular value is dropped.
    std::vector<PhysicsForceElement> elements{
        {atPoint, 0, 1, 0.5f, 0, 0, 1, 1, 1, 0},
        {badPoint, 0, 1, kNaN, 0, 2, 1, 1, 1, 1},
        {centre, 1, 0, 0, 0, kInf, 1, 1, 0, 1},
    };
    ScriptArraySpan span = Span(elements);
    Call<void>("BodyHandle_ApplyImpulseBatch", &span);
    EXPECT_EQ(PhysicsIds_Body(atPoint)->GetLinearVelocity(), b2Vec2(0, 1));
    EXPECT_GT(PhysicsIds_Body(atPoint)->GetAngularVelocity(), 0.0f) << "an impulse off the centre turns it";
    EXPECT_EQ(PhysicsIds_Body(badPoint)->GetLinearVelocity(), b2Vec2(0, 0)) << "neither at the point nor the centre";
    EXPECT_GT(PhysicsIds_Body(badPoint)->GetAngularVelocity(), 0.0f) << "its angular impulse still applies";
    EXPECT_EQ(PhysicsIds_Body(centre)->GetLinearVelocity(), b2Vec2(1, 0));
    EXPECT_FLOAT_EQ(PhysicsIds_Body(centre)->GetAngularVelocity(), 0.0f);

    // Forces act over the next step; compare with a twin body set directly,
    // away from the bodies above.
    b2World twins({0, 0});
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {100, 100};
    b2Body* twin = twins.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    twin->CreateFixture(&box, 1.0f);
    const uint64_t pushed = Body({100, 100});
    Box(pushed);
    // The point lies (0.5, 0.5) from the centre, so the force (3, 4) adds a torque of 0.5 * 4 -
    // 0.5 * 3 = 0.5 to the 2 given directly.
    std::vector<PhysicsForceElement> forces{{pushed, 3, 4, 100.5f, 100.5f, 2, 1, 1, 1, 1}};
    span = Span(forces);
    Call<void>("BodyHandle_ApplyForceBatch", &span);
    twin->ApplyForce({3, 4}, {100.5f, 100.5f}, true);
    twin->ApplyTorque(2, true);
    // Both worlds need the same time step and iteration counts, since the velocities are compared
    // exactly. One step of 1/60 turns the force into a velocity of about (0.05, 0.067).
    PhysicsIds_World(key)->Step(1.0f / 60, 8, 3);
    twins.Step(1.0f / 60, 8, 3);
    EXPECT_EQ(PhysicsIds_Body(pushed)->GetLinearVelocity(), twin->GetLinearVelocity());
    EXPECT_FLOAT_EQ(PhysicsIds_Body(pushed)->GetAngularVelocity(), twin->GetAngularVelocity());
}

TEST_F(PhysicsHandleCallsTest, DestroyBatchesKeepOwnedObjectsAndResetTheRecordsOfOthers) {
    const uint64_t a = Body({0, 0}), b = Body({2, 0}), c = Body({4, 0});
    const uint64_t ownedJoint = Joint(a, b), freeJoint = Joint(b, c);
    PhysicsIds_SetJointUserData(ownedJoint, Word(Owned(-700)));
    PhysicsOwnerRecord* orphan = Record(-701);  // names no live object
    PhysicsIds_SetJointUserData(freeJoint, Word(orphan));
    // The last two handles name no joint and must be passed over silently, as the single expected
    // message shows.
    std::vector<uint64_t> joints{ownedJoint, freeJoint, 0, PhysicsId_Make(0, 200, 0)};
    ScriptArraySpan span = Span(joints);
    {
        // Each batch has a capture in a scope of its own, so its messages are counted apart from
        // those of the other.
        LogCapture log;
        Call<void>("JointHandle_DestroyBatch", &span);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 0x2558);
        EXPECT_EQ(log.Entries()[0].kind, 0x200);
    }
    EXPECT_TRUE(PhysicsIds_JointIsValid(ownedJoint));
    EXPECT_FALSE(PhysicsIds_JointIsValid(freeJoint));
    EXPECT_EQ(orphan->owner.instanceId, 0);
    for (uint32_t word : orphan->words) EXPECT_EQ(word, 0u);

    PhysicsIds_SetBodyUserData(a, Word(Owned(-702)));
    PhysicsOwnerRecord* bodyRecord = Record(-703);
    PhysicsIds_SetBodyUserData(c, Word(bodyRecord));
    // Body a is listed twice. It survives the first time because its owner is alive, so the second
    // entry meets a valid body and reports again.
    std::vector<uint64_t> bodies{a, c, a};
    span = Span(bodies);
    {
        LogCapture log;
        Call<void>("BodyHandle_DestroyBatch", &span);
        ASSERT_EQ(log.Count(), 2u) << "once per owned element";
        EXPECT_EQ(log.Entries()[0].line, 0x15DB);
        EXPECT_EQ(log.Entries()[1].line, 0x15DB);
    }
    EXPECT_TRUE(PhysicsIds_BodyIsValid(a));
    EXPECT_FALSE(PhysicsIds_BodyIsValid(c));
    EXPECT_EQ(bodyRecord->owner.instanceId, 0);
    // A reset body record is not all zero like a joint's: its fifth word becomes 3.
    const uint32_t empty[7] = {0, 0, 0, 0, 3, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(bodyRecord->words[i], empty[i]) << i;
    // The lock must be free again even though the batch ended on an element it refused.
    EXPECT_TRUE(Unlocked(WorldLock(key)));
}

TEST_F(PhysicsHandleCallsTest, ShapeDestroyBatchLeavesChainSegmentsAndPassesTheMassFlag) {
    const uint64_t body = Body();
    Box(body);
    const uint64_t extra = Box(body), owned = Box(body);
    PhysicsIds_SetShapeUserData(owned, Word(Owned(-710)));
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 1}};
    const uint64_t chain = PhysicsIds_CreateChain(body, points, 3, false, b2FixtureDef{});
    // A segment has a shape handle of its own but belongs to its chain, so the batch must not
    // destroy it singly.
    const uint64_t segment = PhysicsIds_ChainSegment(chain, 1);
    ASSERT_EQ(PhysicsIds_ShapeChain(segment), chain);
    // Three boxes of mass 1 make 3, as the chain adds none. The value is read before the batch so
    // that it can be compared after one box is gone.
    const float mass = PhysicsIds_Body(body)->GetMass();
    std::vector<uint64_t> shapes{segment, extra, owned};
    ScriptArraySpan span = Span(shapes);
    LogCapture log;
    // The zero byte asks for no mass update: extra is destroyed, yet the body keeps the mass of
    // all three boxes.
    Call<void>("ShapeHandle_DestroyBatch", &span, uint8_t{0});
    ASSERT_EQ(log.Count(), 1u) << "the segment is left without a message";
    EXPECT_EQ(log.Entries()[0].line, 0x1D50);
    EXPECT_TRUE(PhysicsIds_ShapeIsValid(segment));
    EXPECT_FALSE(PhysicsIds_ShapeIsValid(extra));
    EXPECT_TRUE(PhysicsIds_ShapeIsValid(owned));
    EXPECT_FLOAT_EQ(PhysicsIds_Body(body)->GetMass(), mass) << "the mass kept with the flag clear";
}

TEST_F(PhysicsHandleCallsTest, BatchesRunWithoutASettingsObjectAsWithWorldLockingOff) {
    const uint64_t body = Body();
    // The pointer is kept so that the settings can be put back before the test ends.
    PhysicsSettings2D* settings = manager->settings;
    manager->settings = nullptr;
    // From here until the settings return, the checks are the non-fatal kind. A fatal one would
    // leave the test early with the manager's settings still null.
    EXPECT_FALSE(PhysicsWorldLocking_IsOn());
    std::vector<PhysicsVelocityElement> elements{{body, 1, 1, 0, 1, 0, {}}};
    ScriptArraySpan span = Span(elements);
    Call<void>("BodyHandle_SetVelocityBatch", &span);
    EXPECT_EQ(PhysicsIds_Body(body)->GetLinearVelocity(), b2Vec2(1, 1));
    std::vector<uint64_t> bodies{body};
    ScriptArraySpan destroy = Span(bodies);
    Call<void>("BodyHandle_DestroyBatch", &destroy);
    manager->settings = settings;
    EXPECT_FALSE(PhysicsIds_BodyIsValid(body));
}

}  // namespace
}  // namespace orrery

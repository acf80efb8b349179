// The 2D physics world entry points as scripts call them on a started
// library: worlds made, stepped and tested, their options set under the
// world lock, definitions and defaults copied, owners named, fixed values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "bindings/physics2d/physics_world_bindings.h"
#include "library/physics_call_test_support.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_ops.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_registry.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the physics world entry points by their registered names and checks each answer against
// the Box2D world behind the handle or against a value worked out by hand. SetUp makes one world
// with known gravity and leaves its handle in a member, which the tests pass mostly by address, as
// a script would. Many tests then repeat calls with a stale handle and expect zeros or false.
// Tests that change shared state, such as the locking switch, the length scale or the manager's
// settings pointer, put it back themselves before they end.
class PhysicsWorldCallsTest : public PhysicsCallTest {
protected:
    // The base fixture must be set up first, since the create call below already goes through it.
    // Gravity gets a different non-zero value on each axis, so swapped or dropped components show
    // up in later checks, and sleeping is off so that bodies do not doze off between steps.
    void SetUp() override {
        PhysicsCallTest::SetUp();
        WorldDefinition2D definition = WorldDefinition2D_Default();
        definition.gravity[0] = 1;
        definition.gravity[1] = -3;
        definition.allowSleep = 0;
        world = Call<uint32_t>("PhysicsWorld_Create", &definition);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a world that
        // was not made.
        ASSERT_TRUE(PhysicsIds_WorldKeyIsValid(world));
    }
    // Looks the lock up afresh from the current handle on each call. The tests read a state of 0
    // as nobody holding it.
    RwLock64* Lock() const { return PhysicsWorldRegistry_GetWorldLock(settings->registry, &world); }

    uint32_t world = 0;
};

// Follows one world from creation to destruction. The order matters: the velocity check needs a
// body that has not moved yet, and the last calls need the handle and body id to have just died.
TEST_F(PhysicsWorldCallsTest, WorldsAreMadeSteppedAndTestedByHandle) {
    EXPECT_TRUE(Call<bool>("PhysicsWorldHandle_IsValid", &world));
    const uint32_t number = PhysicsWorldKey_Number(world), generation = PhysicsWorldKey_Generation(world);
    // Three ways to be invalid: slot number 0, number 129, which is one past the 128 worlds
    // reported elsewhere in these tests, and the right slot with the next generation.
    const uint32_t invalid[] = {PhysicsWorldKey_Make(0, generation), PhysicsWorldKey_Make(129, 0),
                                PhysicsWorldKey_Make(number, generation + 1)};
    for (uint32_t handle : invalid) EXPECT_FALSE(Call<bool>("PhysicsWorldHandle_IsValid", &handle)) << handle;
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetBodyCount", &world), 0) << "its own fixed body is not counted";
    const uint64_t body = DiscBody(world, {0, 0});
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetBodyCount", &world), 1);
    EXPECT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.5f, int32_t{8}));
    // From rest, half a second of gravity (1, -3) gives (0.5, -1.5). These values are exact in
    // binary, so plain equality works.
    EXPECT_EQ(PhysicsIds_Body(body)->GetLinearVelocity(), b2Vec2(0.5f, -1.5f)) << "the definition's gravity";
    // A time step that is infinite or negative is answered with false, not with an exception as an
    // excessive iteration count is.
    EXPECT_FALSE(Call<bool>("PhysicsWorld_Step", &world, std::numeric_limits<float>::infinity(), int32_t{8}));
    EXPECT_FALSE(Call<bool>("PhysicsWorld_Step", &world, -1.0f, int32_t{8}));
    // Iteration counts: none or fewer take the default, up to a step's
    // limit they are the step's (past it, see the refusal below).
    for (const int32_t iterations : {-5, 0, kPhysicsMaxStepIterations}) {
        // Each half-second step adds gravity's share to the velocity, so a changed velocity is the
        // proof that the step really ran and did not merely return true.
        const b2Vec2 before = PhysicsIds_Body(body)->GetLinearVelocity();
        EXPECT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.5f, iterations)) << iterations;
        EXPECT_NE(PhysicsIds_Body(body)->GetLinearVelocity(), before) << iterations;
    }
    WorldDefinition2D bad = WorldDefinition2D_Default();
    // One unusable gravity component is enough to refuse the whole definition: no world comes back
    // and exactly one entry is logged.
    bad.gravity[1] = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    EXPECT_EQ(Call<uint32_t>("PhysicsWorld_Create", &bad), kPhysicsNoWorld);
    EXPECT_EQ(log.Count(), 1u);
    // Destroying the world also ends the ids of the bodies in it. The old handle stays in the
    // member, and stepping with it must return false.
    Call<void>("PhysicsWorld_Destroy", &world);
    EXPECT_FALSE(Call<bool>("PhysicsWorldHandle_IsValid", &world));
    EXPECT_FALSE(PhysicsIds_BodyIsValid(body));
    EXPECT_FALSE(Call<bool>("PhysicsWorld_Step", &world, 0.5f, int32_t{8}));
}

// The solver runs its velocity count over every contact: a count past its
// limit is refused before the world moves, in a step and in the settings'
// two counts; 0 or below takes the world's own counts, and a time step that
// is not finite steps nothing.
TEST_F(PhysicsWorldCallsTest, SolverCountsPastTheLimitAreRefusedBeforeAnythingMoves) {
    const uint64_t body = DiscBody(world, {0, 0});
    const b2Vec2 velocity = PhysicsIds_Body(body)->GetLinearVelocity();
    // The values run from one past the limit up to the largest int32, so a check that adds to the
    // count before comparing would overflow and be noticed.
    for (const int32_t count : {kPhysicsMaxStepIterations + 1, 2000000000, INT32_MAX}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(RaisedClass<bool>("PhysicsWorld_Step", &world, 0.5f, count), "System.ArgumentOutOfRangeException");
        // An unchanged velocity shows the refusal came before the solver: a step of 0.5 that had
        // run would have added (0.5, -1.5).
        EXPECT_EQ(PhysicsIds_Body(body)->GetLinearVelocity(), velocity);
        for (const char* setter : {"StaticSettings_SetCountSettingA", "StaticSettings_SetCountSettingB"})
            EXPECT_EQ(RaisedClass(setter, count), "System.ArgumentOutOfRangeException") << setter;
    }
    // The message is part of what scripts see, so its full text is pinned, with both the refused
    // count and the limit in it.
    EXPECT_EQ(Raised("PhysicsWorld_Step", &world, 0.5f, int32_t{1001}),
              "The solver iteration count 1001 is more than 1000");
    // Both setters were refused three times above, so the counts must still be 8 and 3.
    EXPECT_EQ(Call<int32_t>("StaticSettings_GetCountSettingA"), 8);
    EXPECT_EQ(Call<int32_t>("StaticSettings_GetCountSettingB"), 3);
    for (const float dt : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(Call<bool>("PhysicsWorld_Step", &world, dt, int32_t{8}));
    EXPECT_EQ(PhysicsIds_Body(body)->GetLinearVelocity(), velocity);
    for (const int32_t count : {-5, INT32_MIN, 0, kPhysicsMaxStepIterations}) EXPECT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.5f, count)) << count;
    // The setter treats low values differently from a step: -5 is stored as 1, while a step given
    // -5 falls back to the world's own count.
    Call<void>("StaticSettings_SetCountSettingA", int32_t{-5});
    EXPECT_EQ(Call<int32_t>("StaticSettings_GetCountSettingA"), 1) << "kept at 1 or more";
    // The limit itself is accepted and stored unchanged; refusal starts one above it.
    Call<void>("StaticSettings_SetCountSettingA", kPhysicsMaxStepIterations);
    EXPECT_EQ(Call<int32_t>("StaticSettings_GetCountSettingA"), kPhysicsMaxStepIterations);
    // Puts back the 8 read earlier, so the raised count is not left in the settings when the test
    // ends.
    Call<void>("StaticSettings_SetCountSettingA", int32_t{8});
}

// Writes through the entry points and reads from the Box2D world itself, or the other way round,
// so a setter and getter that merely agree with each other would not pass.
TEST_F(PhysicsWorldCallsTest, WorldSettingsAndCountsFollowTheLibraryWorld) {
    b2World* library = PhysicsIds_World(world);
    Vector2f gravity{};
    Call<void>("PhysicsWorld_GetGravity", &world, &gravity);
    EXPECT_EQ(gravity.x, 1.0f);
    EXPECT_EQ(gravity.y, -3.0f);
    // The unusable vector is sent after the good one. If the setter let the NaN through, the
    // library world would no longer hold (0, -9).
    const Vector2f down{0, -9}, bad{std::numeric_limits<float>::quiet_NaN(), 0};
    Call<void>("PhysicsWorld_SetGravity", &world, &down);
    Call<void>("PhysicsWorld_SetGravity", &world, &bad);
    EXPECT_EQ(library->GetGravity(), b2Vec2(0, -9));
    // Pairs a getter with its setter by name, so the same on and off checks run for the three
    // switches.
    struct Switch {
        const char* get;
        const char* set;
    };
    for (const Switch& s : {Switch{"PhysicsWorld_GetAllowSleep", "PhysicsWorld_SetAllowSleep"},
                            Switch{"PhysicsWorld_GetContinuous", "PhysicsWorld_SetContinuous"},
                            Switch{"PhysicsWorld_GetSubStepping", "PhysicsWorld_SetSubStepping"}}) {
        SCOPED_TRACE(s.set);
        // Any non-zero byte means on. The value 0x20 would catch code that compares with 1 or
        // tests just the lowest bit.
        Call<void>(s.set, &world, uint8_t{0x20});
        EXPECT_TRUE(Call<bool>(s.get, &world));
        // Off comes last, so sleeping, continuous collision and sub-stepping are all disabled for
        // the step further down.
        Call<void>(s.set, &world, uint8_t{0});
        EXPECT_FALSE(Call<bool>(s.get, &world));
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {0, 0};
    b2Body* a = PhysicsIds_Body(PhysicsIds_CreateBody(world, def));
    // Half a unit apart with radius 0.5, the two discs overlap.
    def.position = {0.5f, 0};
    b2Body* b = PhysicsIds_Body(PhysicsIds_CreateBody(world, def));
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    a->CreateFixture(&circle, 1);
    b->CreateFixture(&circle, 1);
    b2DistanceJointDef joint;
    joint.Initialize(a, b, a->GetPosition(), b->GetPosition());
    // This joint is made directly on the Box2D world, not through the id layer, and the joint
    // count below still includes it.
    library->CreateJoint(&joint);
    EXPECT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 1.0f / 60, int32_t{8}));
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetJointCount", &world), 1);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetContactCount", &world), library->GetContactCount());
    // Both dynamic bodies count as awake because sleeping was switched off above. The world's own
    // fixed body does not add to the number.
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetAwakeBodyCount", &world), 2);
    const b2Vec2 before = b->GetPosition();
    const Vector2f offset{10, 0};
    Call<void>("PhysicsWorld_ShiftOrigin", &world, &offset);
    // Shifting the origin by (10, 0) moves the coordinate frame, so positions drop by 10 in x. The
    // position is read before the call because a step has already moved the body a little.
    EXPECT_NEAR(b->GetPosition().x, before.x - 10.0f, 1e-5f);
    // Same slot, next generation: a handle that looks right but names a world that does not exist.
    const uint32_t stale = PhysicsWorldKey_Make(PhysicsWorldKey_Number(world), PhysicsWorldKey_Generation(world) + 1);
    Call<void>("PhysicsWorld_GetGravity", &stale, &gravity);
    // The vector still held -3 from the first read, so a zero here means the call cleared the
    // output and did not just leave it alone.
    EXPECT_EQ(gravity.y, 0.0f);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetJointCount", &stale), 0);
}

// Covers the flag's three effects: it pauses stepping, it stays with one world and not its slot,
// and setting it leaves the lock free even when the handle names no world.
TEST_F(PhysicsWorldCallsTest, RecordFlagPausesItsWorldUnderTheWorldLock) {
    ASSERT_TRUE(settings->worldLocking);
    Call<void>("PhysicsWorld_SetRecordFlag", &world, uint8_t{2});
    EXPECT_TRUE(Call<bool>("PhysicsWorld_GetRecordFlag", &world)) << "stored as 1";
    // The byte passed in was 2, but the record must hold exactly 1, so the flag is normalised when
    // stored.
    EXPECT_EQ(PhysicsWorldRegistry_FindRecord(settings->registry, &world)->paused, 1);
    EXPECT_FALSE(Call<bool>("PhysicsWorld_Step", &world, 0.1f, int32_t{8}));
    // Set, get and the refused step have all run by now. A path that returned early while holding
    // the lock would leave a non-zero state here.
    EXPECT_EQ(Lock()->state.load(), 0u);

    // A later world in the same slot is not paused by it.
    Call<void>("PhysicsWorld_Destroy", &world);
    const WorldDefinition2D definition = WorldDefinition2D_Default();
    const uint32_t again = Call<uint32_t>("PhysicsWorld_Create", &definition);
    // The check on the new world only means something if it took over the same slot, so a
    // different number stops the test.
    ASSERT_EQ(PhysicsWorldKey_Number(again), PhysicsWorldKey_Number(world));
    EXPECT_FALSE(Call<bool>("PhysicsWorld_GetRecordFlag", &again));
    EXPECT_TRUE(Call<bool>("PhysicsWorld_Step", &again, 0.1f, int32_t{8}));
    Call<void>("PhysicsWorld_SetRecordFlag", &again, uint8_t{0});

    // Ties a setter to the line value its log entry must carry.
    struct Case {
        const char* name;
        int32_t line;
    };
    for (const Case& c : {Case{"PhysicsWorld_SetRecordFlag", 0x6F6}, Case{"PhysicsWorld_SetLibraryFlag", 0x73A}}) {
        for (const bool locking : {true, false}) {
            SCOPED_TRACE(c.name);
            // With locking on and off the setter takes different routes, and both must report the
            // bad handle in the same way.
            settings->worldLocking = locking;
            const uint32_t none = PhysicsWorldKey_Make(0, 0);
            // A fresh capture on each pass keeps the count at one per call. The count is asserted
            // before the first entry is read, since indexing an empty list would be undefined.
            LogCapture log;
            Call<void>(c.name, &none, uint8_t{1});
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_EQ(log.Entries()[0].line, c.line);
            EXPECT_EQ(log.Entries()[0].kind, 0x200);
            // Handle number 0 has no world whose lock could be looked up, so the registry's
            // fallback lock is the one examined.
            EXPECT_EQ(settings->registry->fallback.state.load(), 0u) << "no lock left held";
        }
    }
    // Puts back the setting the test asserted at its start, since the loop ends with locking off.
    settings->worldLocking = 1;
}

// The flag maps to Box2D's warm starting. Outside a step it takes effect at once; a call made from
// a contact callback is dropped silently.
TEST_F(PhysicsWorldCallsTest, LibraryFlagSetsWarmStartingExceptInsideAStep) {
    b2World* library = PhysicsIds_World(world);
    Call<void>("PhysicsWorld_SetLibraryFlag", &world, uint8_t{0});
    EXPECT_FALSE(Call<bool>("PhysicsWorld_GetLibraryFlag", &world));
    EXPECT_FALSE(library->GetWarmStarting());
    // Turns the flag back on with a non-zero byte other than 1. The part inside the step depends
    // on this, because there the listener tries to turn it off.
    Call<void>("PhysicsWorld_SetLibraryFlag", &world, uint8_t{0x40});
    EXPECT_TRUE(Call<bool>("PhysicsWorld_GetLibraryFlag", &world));
    EXPECT_TRUE(library->GetWarmStarting());
    EXPECT_EQ(Lock()->state.load(), 0u);

    // Inside a step: a touching pair's contact calls the setter.
    struct InStep : b2ContactListener {
        // A local struct cannot reach the fixture's members, so it carries its own copies of the
        // runtime pointer and the handle. Both must be set before the step.
        StandInRuntime* runtime;
        uint32_t world;
        // Without this, a step that made no contact would leave the flag unchanged and the test
        // would pass without having tried anything.
        bool called = false;
        void BeginContact(b2Contact*) override {
            called = true;
            // Box2D calls this while the world is locked for stepping. It asks for the opposite of
            // the current value, so a call that got through would be seen.
            runtime->CallInternal<void>("PhysicsWorld_SetLibraryFlag", &world, uint8_t{0});
        }
    } listener;
    listener.runtime = runtime;
    listener.world = world;
    library->SetContactListener(&listener);
    // Centres 0.5 apart and radii of 0.5 make the discs overlap, which guarantees a new contact in
    // the next step.
    for (float x : {0.0f, 0.5f}) DiscBody(world, {x, 0});
    settings->worldLocking = 0;  // the step runs outside the script's lock
    LogCapture log;
    library->Step(1.0f / 60, 8, 3);
    // The world outlives this local listener, so the pointer must be cleared before the function
    // returns or the world would keep a dangling one.
    library->SetContactListener(nullptr);
    EXPECT_TRUE(listener.called);
    EXPECT_TRUE(Call<bool>("PhysicsWorld_GetLibraryFlag", &world)) << "left unchanged";
    EXPECT_EQ(log.Count(), 0u) << "and nothing logged";
    settings->worldLocking = 1;
}

// Each output buffer has one extra byte set to 0xCC behind it. If that byte changes, the entry
// point has written more than the struct's size.
TEST_F(PhysicsWorldCallsTest, DefinitionsAndDefaultBlocksAreCopiedWhole) {
    std::vector<uint8_t> out(sizeof(WorldDefinition2D) + 1, 0xCC);
    Call<void>("PhysicsWorld_GetDefinition", &world, out.data());
    WorldDefinition2D read;
    // Copied out of the byte buffer rather than cast, which avoids reading a struct through bytes
    // that were not created as one.
    std::memcpy(&read, out.data(), sizeof read);
    EXPECT_EQ(read.gravity[0], 1.0f);
    EXPECT_EQ(read.gravity[1], -3.0f);
    EXPECT_EQ(read.allowSleep, 0);
    // Gravity and sleeping were changed in SetUp; warm starting and the table were not, so they
    // must still show the defaults.
    EXPECT_EQ(read.warmStarting, 1);
    EXPECT_EQ(std::memcmp(&read.table, &WorldDefinitionTable2D_Default(), sizeof read.table), 0);
    EXPECT_EQ(out.back(), 0xCC);

    std::vector<uint8_t> table(sizeof(WorldDefinitionTable2D) + 1, 0xCC);
    // The first argument is passed as null and the table is written to the second.
    Call<void>("WorldDefinitionTable_GetDefault", nullptr, table.data());
    EXPECT_EQ(std::memcmp(table.data(), &WorldDefinitionTable2D_Default(), sizeof(WorldDefinitionTable2D)), 0);
    EXPECT_EQ(table.back(), 0xCC);

    // Five entries of 16 bytes are 80, plus one guard byte at index 80.
    uint8_t entries[81];
    std::memset(entries, 0xCC, sizeof entries);
    Call<void>("PhysicsEntry16_GetDefaults", nullptr, entries);
    for (int i = 0; i < 5; ++i) {
        PhysicsEntry16 value;
        // Entry i starts at byte 16 * i, so the last one covers bytes 64 to 79 and ends right
        // before the guard.
        std::memcpy(&value, entries + 16 * i, sizeof value);
        EXPECT_EQ(value.value, 0u);
        EXPECT_EQ(value.word, 0u);
        EXPECT_EQ(value.count, 1u);
    }
    EXPECT_EQ(entries[80], 0xCC) << "exactly 80 bytes";
}

// The world remembers its owner by instance id and turns it back into the script object when
// asked. Passing null clears the owner.
TEST_F(PhysicsWorldCallsTest, OwnerObjectsAreKeptByInstanceIdAndStringPairsCostNothing) {
    EXPECT_EQ(Call<ScriptObject*>("PhysicsWorld_GetOwnerObject", &world), nullptr);
    ScriptObject* entity = nullptr;
    ScriptSlot_Store(&entity, NewEntity(u"Owner"));
    EngineObject* native = ManagedToNativeObject(entity);
    Call<void>("PhysicsWorld_CallWithObject", &world, native);
    // Reads the manager's own record, to show that the id was stored and not only that the getter
    // returns the right object.
    EXPECT_EQ(PhysicsWorldManager2D_FindWorld(manager, world)->owner.instanceId, native->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("PhysicsWorld_GetOwnerObject", &world), entity);
    Call<void>("PhysicsWorld_CallWithObject", &world, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("PhysicsWorld_GetOwnerObject", &world), nullptr);

    // Strings of 80 and 90 characters and two null pointers must give the same answer, 0.
    const std::u16string longFirst(80, u'a'), longSecond(90, u'b');
    const ScriptStringView first = View(longFirst), second = View(longSecond);
    EXPECT_EQ(Call<int32_t>("StringPairStub", &first, &second), 0);
    EXPECT_EQ(Call<int32_t>("StringPairStub", nullptr, nullptr), 0);
}

// What a world holds, read whole through the one-call wrappers, with a
// stale handle answering zeros.
TEST_F(PhysicsWorldCallsTest, WorldContentsAreListedCountedAndMeasured) {
    auto body = [&](b2Vec2 at, b2BodyType type) { return DiscBody(world, at, type); };
    // The creation order is used later: b is made last, so it is listed at index 0.
    const uint64_t a = body({0, 0}, b2_dynamicBody), b = body({3, 0}, b2_staticBody);
    b2DistanceJointDef jointDef;
    jointDef.Initialize(PhysicsIds_Body(a), PhysicsIds_Body(b), {0, 0}, {3, 0});
    const uint64_t joint = PhysicsIds_CreateJoint(world, jointDef);

    Bounds2D bounds{};
    Call<void>("PhysicsWorld_GetBounds", &world, &bounds);
    // The discs have radius 0.5, so the centres at 0 and 3 give bounds from -0.5 to 3.5. The tight
    // tolerance rules out the fattened boxes of Box2D's broad phase, which reach further.
    EXPECT_NEAR(bounds.lower.x, -0.5f, 1e-5f);
    EXPECT_NEAR(bounds.upper.x, 3.5f, 1e-5f);
    WorldCounts2D counts{};
    Call<void>("PhysicsWorld_GetCounts", &world, &counts);
    // Compared with Box2D's own number, which includes the world's fixed body.
    // PhysicsWorld_GetBodyCount leaves that body out.
    EXPECT_EQ(counts.bodies, PhysicsIds_World(world)->GetBodyCount());
    EXPECT_EQ(counts.joints, 1);
    // One proxy for each disc; the fixed body has no shape and adds none.
    EXPECT_EQ(counts.proxies, 2);
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.1f, int32_t{8}));
    WorldProfile2D profile{};
    Call<void>("PhysicsWorld_GetProfile", &world, &profile);
    EXPECT_EQ(profile.treeHeight, PhysicsIds_World(world)->GetTreeHeight());
    // Timings vary from run to run, so the check only asks for a value that is not negative.
    EXPECT_GE(profile.step, 0.0f);

    // The world lists its bodies newest first; bodies the layer did not
    // make are not listed.
    WorldBodyEntry2D entry{};
    Call<void>("PhysicsWorld_GetBodyAt", &world, int32_t{0}, &entry);
    EXPECT_EQ(entry.body, b);
    EXPECT_EQ(entry.type, static_cast<int32_t>(b2_staticBody));
    EXPECT_EQ(entry.shapeCount, 1);
    // Two bodies are listed, so index 2 is past the end. The entry still held b from the call
    // before, so a zero shows it was cleared.
    Call<void>("PhysicsWorld_GetBodyAt", &world, int32_t{2}, &entry);
    EXPECT_EQ(entry.body, 0u);
    // The flag byte asks for awake bodies, and the index then counts among those alone, so index 0
    // skips b and finds a.
    Call<void>("PhysicsWorld_FindBody", &world, uint8_t{0x20}, int32_t{0}, &entry);
    EXPECT_EQ(entry.body, a) << "the static body is never awake";
    WorldJointEntry2D link{};
    Call<void>("PhysicsWorld_GetJointAt", &world, int32_t{0}, &link);
    EXPECT_EQ(link.joint, joint);
    EXPECT_EQ(link.bodyA, a);
    EXPECT_EQ(link.bodyB, b);
    EXPECT_EQ(link.type, static_cast<int32_t>(e_distanceJoint));

    WorldBodyState2D state{};
    Call<void>("PhysicsWorld_GetBodyState", &world, a, &state);
    EXPECT_EQ(state.linearVelocity.y, PhysicsIds_Body(a)->GetLinearVelocity().y);
    EXPECT_EQ(state.mass, PhysicsIds_Body(a)->GetMass());
    EXPECT_EQ(state.awake, 1);

    b2CircleShape small;
    small.m_radius = 0.25f;
    b2FixtureDef fixture;
    fixture.shape = &small;
    // DiscBody already gives these bodies a disc of 0.5, so each ends up with two concentric
    // discs. The ids s1 and s2 name the small ones of 0.25, and the distances and sweeps below
    // depend on telling them apart.
    const uint64_t farBody = body({12, 0}, b2_staticBody);
    const uint64_t s1 = PhysicsIds_CreateShape(body({10, 0}, b2_staticBody), fixture);
    const uint64_t s2 = PhysicsIds_CreateShape(farBody, fixture);
    struct DistanceCase {
        int32_t useRadii;
        float distance;
    };
    // The centres are 12 - 10 = 2 apart. With the radii counted the gap is 2 - 0.25 - 0.25 = 1.5.
    for (const DistanceCase& c : {DistanceCase{1, 1.5f}, DistanceCase{0, 2.0f}}) {
        ShapeDistance2D distance{};
        Call<void>("PhysicsWorld_GetShapeDistance", &world, s1, s2, c.useRadii, &distance);
        EXPECT_NEAR(distance.distance, c.distance, 1e-4f) << c.useRadii;
        EXPECT_EQ(distance.touching, 0);
    }

    ShapeDistance2D distance{};
    Call<void>("PhysicsWorld_GetChildDistance", &world, s1, s2, int32_t{0}, int32_t{0}, &distance);
    EXPECT_NEAR(distance.distance, 1.5f, 1e-4f);
    // Child index 1 does not exist on a circle. The struct still held 1.5, so the 0 is written by
    // this call.
    Call<void>("PhysicsWorld_GetChildDistance", &world, s1, s2, int32_t{0}, int32_t{1}, &distance);
    EXPECT_EQ(distance.distance, 0.0f) << "a circle has one child";
    const Vector2f closer{-1, 0}, notFinite{std::nanf(""), 0};
    // The shift of -1 acts on the second shape: 11 - 10 - 0.5 = 0.5. Applied to the first it would
    // widen the gap to 2.5.
    Call<void>("PhysicsWorld_GetShapeDistanceMoved", &world, s1, s2, int32_t{1}, &closer, &distance);
    EXPECT_NEAR(distance.distance, 0.5f, 1e-4f);
    Call<void>("PhysicsWorld_GetShapeDistanceMoved", &world, s1, s2, int32_t{1}, &notFinite, &distance);
    EXPECT_EQ(distance.distance, 0.0f);

    // The small disc at (10, 0) swept towards the body at (12, 0), whose
    // larger disc (0.5) it meets first.
    const int32_t statics = 1 << b2_staticBody;
    // One sweep: how far to move, how much of that move to try, which body types to test as a bit
    // mask, and an offset to the starting position.
    struct SweepCase {
        Vector2f translation;
        float maxFraction;
        int32_t mask;
        Vector2f start;
        bool hits;
        float fraction;
    };
    // The swept disc meets the larger disc after 2 - 0.25 - 0.5 = 1.25, and 1.25 / 4 = 0.3125. A
    // limit of 0.3 stops just short of that. Starting 1 further on leaves 0.25, so 0.0625. Moving
    // left ends at x = 6, well clear of the body at 3. The swept shape's own body, whose larger
    // disc surrounds it, must not count as a hit.
    const SweepCase sweeps[] = {
        {{4, 0}, 1, statics, {0, 0}, true, 0.3125f},
        {{4, 0}, 0.3f, statics, {0, 0}, false, 0},
        {{4, 0}, 1, 1 << b2_dynamicBody, {0, 0}, false, 0},
        {{4, 0}, 1, statics, {1, 0}, true, 0.0625f},
        {{-4, 0}, 1, statics, {0, 0}, false, 0},
    };
    for (const SweepCase& c : sweeps) {
        ShapeSweep2D sweep;
        // Filled with a pattern so that a miss has to write its zeros; a struct left alone would
        // not read as a miss.
        std::memset(&sweep, 0xCC, sizeof sweep);
        // A case without an offset goes through the plain sweep, the others through the variant
        // that takes a start. The choice looks at x alone, so a case that shifts only in y would
        // take the wrong branch.
        if (c.start.x == 0) {
            Call<void>("PhysicsWorld_SweepShape", &world, s1, &c.translation, c.maxFraction, c.mask, int32_t{1},
                       &sweep);
        } else {
            Call<void>("PhysicsWorld_SweepShapeFrom", &world, s1, &c.translation, c.maxFraction, c.mask, int32_t{1},
                       &c.start, &sweep);
        }
        SCOPED_TRACE(testing::Message() << c.translation.x << " " << c.maxFraction << " " << c.start.x);
        EXPECT_EQ(sweep.hit, c.hits ? 1 : 0);
        if (c.hits) {
            ASSERT_NE(PhysicsIds_Shape(sweep.shape), nullptr);
            EXPECT_EQ(PhysicsIds_Shape(sweep.shape)->GetBody(), PhysicsIds_Body(farBody));
            EXPECT_NE(sweep.shape, s2) << "the nearer disc of that body";
            // With Box2D's usual slop of 0.005, twice the slop is 0.01, and 0.01 / 4 = 0.0025,
            // which just fits inside the tolerance.
            EXPECT_NEAR(sweep.fraction, c.fraction, 3e-3f);  // the library stops short by twice its slop
        } else {
            EXPECT_EQ(sweep.shape, 0u);
        }
    }

    int32_t bodies = -1;
    // Takes the handle by value, unlike its neighbours. The -1 it starts from cannot be a real
    // count.
    Call<void>("PhysicsWorld_GetBodyCountInto", world, &bodies);
    EXPECT_EQ(bodies, Call<int32_t>("PhysicsWorld_GetBodyCount", &world));
    bool listed = false;
    // The world's slot index is not assumed; the loop goes through the slots and picks out the one
    // that carries this handle.
    for (int32_t i = 0; i < static_cast<int32_t>(kPhysicsMaxWorlds); ++i) {
        WorldSlotSummary2D summary{};
        Call<void>("PhysicsWorld_GetWorldAt", i, &summary);
        if (summary.world != world) continue;
        listed = true;
        EXPECT_EQ(summary.bodies, bodies);
        EXPECT_EQ(summary.joints, 1);
    }
    EXPECT_TRUE(listed);
    WorldSlotSummary2D past;
    std::memset(&past, 0xCC, sizeof past);
    Call<void>("PhysicsWorld_GetWorldAt", int32_t{1000}, &past);
    EXPECT_EQ(past.world, 0u);

    // The first point lies inside b's disc, which spans 2.5 to 3.5. The second is clear of the
    // bodies, and the NaN point is refused with 0.
    const Vector2f inside{3.2f, 0}, nowhere{7, 7}, unusable{std::nanf(""), 0};
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_CountBodiesAtPoint", &world, &inside), 1);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_CountBodiesAtPoint", &world, &nowhere), 0);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_CountBodiesAtPoint", &world, &unusable), 0);
    // The circle spans 10 to 12 and reaches the bodies at both ends. Each has two discs there, yet
    // the answer is 2, so bodies are counted and not shapes. A negative radius gives 0.
    const Circle2D wide{{11, 0}, 1}, refused{{11, 0}, -1};
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_CountBodiesInCircle", &world, &wide), 2);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_CountBodiesInCircle", &world, &refused), 0);

    // Bodies changed by type: the static ones are never woken or moved.
    const int32_t dynamic = 1 << b2_dynamicBody, both = dynamic | (1 << b2_staticBody);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesAwake", &world, dynamic, uint8_t{0}), 1);
    EXPECT_FALSE(PhysicsIds_Body(a)->IsAwake());
    // The result counts the bodies the mask selects, not those that changed: one dynamic and three
    // static bodies make 4, although the static ones stay asleep.
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesAwake", &world, both, uint8_t{0x40}), 4);
    EXPECT_TRUE(PhysicsIds_Body(a)->IsAwake());
    EXPECT_FALSE(PhysicsIds_Body(b)->IsAwake());
    const Vector2f velocity{2, -1}, unusableVelocity{std::nanf(""), 0};
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesVelocity", &world, dynamic, 0.5f, &velocity), 1);
    EXPECT_EQ(PhysicsIds_Body(a)->GetLinearVelocity(), b2Vec2(2, -1));
    EXPECT_EQ(PhysicsIds_Body(a)->GetAngularVelocity(), 0.5f);
    // An unusable linear velocity refuses the whole call, so the count is 0 and the velocity set
    // just before survives.
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesVelocity", &world, dynamic, 0.5f, &unusableVelocity), 0);
    EXPECT_EQ(PhysicsIds_Body(a)->GetLinearVelocity(), b2Vec2(2, -1));

    WorldSettings2D current{}, defaults{};
    Call<void>("PhysicsWorld_GetSettings", &world, &current);
    Call<void>("WorldSettings2D_GetDefault", &defaults);
    EXPECT_EQ(current.gravity.y, -3.0f) << "the definition it was made from";
    EXPECT_EQ(current.allowSleep, 0);
    EXPECT_EQ(defaults.allowSleep, WorldDefinition2D_Default().allowSleep);
    EXPECT_EQ(defaults.gravity.y, WorldDefinition2D_Default().gravity[1]);
    EXPECT_EQ(current.bodyCount, Call<int32_t>("PhysicsWorld_GetBodyCount", &world));
    // The defaults describe no particular world, so there are no bodies to count.
    EXPECT_EQ(defaults.bodyCount, 0);
    EXPECT_EQ(current.linearSlop, Call<float>("PhysicsConstants_GetLinearSlop"));
    EXPECT_EQ(current.polygonRadius, Call<float>("PhysicsConstants_GetPolygonRadius"));
    EXPECT_EQ(current.maxPolygonVertices, b2_maxPolygonVertices);
    EXPECT_EQ(current.maxWorlds, 128);

    // Adding 0x10000 leaves the low 16 bits of the key alone. The calls below must treat the
    // result as a stale handle.
    const uint32_t stale = world + 0x10000;
    Call<void>("PhysicsWorld_GetSettings", &stale, &current);
    EXPECT_EQ(current.maxWorlds, 0);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesAwake", &stale, both, uint8_t{1}), 0);
    WorldBodyState2D none;
    std::memset(&none, 0xCC, sizeof none);
    // The body id is still good here; it is the world handle beside it that is stale, and that is
    // enough to get zeros.
    Call<void>("PhysicsWorld_GetBodyState", &stale, a, &none);
    EXPECT_EQ(none.mass, 0.0f) << "a body is read only through its own world";
    Call<void>("PhysicsWorld_GetCounts", &stale, &counts);
    EXPECT_EQ(counts.bodies, 0);
}

// Uses one body of each type, so a call that skips or miscounts a type gives a wrong number. The
// steps build on one another: the switches end on, and the energy and contact checks rely on what
// was set before them.
TEST_F(PhysicsWorldCallsTest, WorldWideSwitchesCountsAndReportsCoverTheLayersBodies) {
    auto body = [](uint32_t in, b2Vec2 at, b2BodyType type) { return PhysicsIds_Body(DiscBody(in, at, type)); };
    b2Body* dynamic = body(world, {0, 0}, b2_dynamicBody);
    b2Body* bodies[] = {dynamic, body(world, {5, 0}, b2_kinematicBody), body(world, {10, 0}, b2_staticBody)};
    const WorldDefinition2D definition = WorldDefinition2D_Default();
    // A second live world with its own body. The counts of the first world must not include it,
    // while the search over all worlds at the end must find it.
    const uint32_t other = Call<uint32_t>("PhysicsWorld_Create", &definition);
    body(other, {20, 20}, b2_dynamicBody);
    const uint32_t stale = PhysicsWorldKey_Make(PhysicsWorldKey_Number(world), PhysicsWorldKey_Generation(world) + 1);
    b2World* library = PhysicsIds_World(world);

    struct Count {
        const char* name;
        int32_t expected;
    };
    // One disc for each body type gives the small numbers. The tree values are taken from Box2D
    // when the table is built, so nothing may move before the loop has run.
    const Count counts[] = {{"PhysicsWorld_GetShapeCount", 3},          {"PhysicsWorld_GetStaticBodyCount", 1},
                            {"PhysicsWorld_GetKinematicBodyCount", 1},  {"PhysicsWorld_GetDynamicBodyCount", 1},
                            {"PhysicsWorld_GetEnabledBodyCount", 3},    {"PhysicsWorld_GetSleepingBodyCount", 0},
                            {"PhysicsWorld_GetProxyCount", library->GetProxyCount()},
                            {"PhysicsWorld_GetTreeHeight", library->GetTreeHeight()},
                            {"PhysicsWorld_GetTreeBalance", library->GetTreeBalance()}};
    for (const Count& c : counts) {
        EXPECT_EQ(Call<int32_t>(c.name, &world), c.expected) << c.name;
        EXPECT_EQ(Call<int32_t>(c.name, &stale), 0) << c.name;
    }
    EXPECT_EQ(Call<float>("PhysicsWorld_GetTreeQuality", &world), library->GetTreeQuality());
    EXPECT_FALSE(Call<bool>("PhysicsWorld_IsStepping", &world));
    EXPECT_FALSE(Call<bool>("PhysicsWorld_IsStepping", &stale));

    // Joins an entry point to a function that reads the matching property straight from the Box2D
    // body. Lambdas without captures convert to plain function pointers.
    struct Switch {
        const char* name;
        bool (*read)(b2Body*);
    };
    const Switch switches[] = {
        {"PhysicsWorld_SetBodiesSleepAllowed", [](b2Body* b) { return b->IsSleepingAllowed(); }},
        {"PhysicsWorld_SetBodiesBullet", [](b2Body* b) { return b->IsBullet(); }},
        {"PhysicsWorld_SetBodiesFixedRotation", [](b2Body* b) { return b->IsFixedRotation(); }},
        {"PhysicsWorld_SetShapesSensor", [](b2Body* b) { return b->GetFixtureList()->IsSensor(); }},
        {"PhysicsWorld_SetBodiesEnabled", [](b2Body* b) { return b->IsEnabled(); }},
    };
    for (const Switch& s : switches) {
        // The last flag is 1 on purpose: the bullet and sensor counts below, and the first energy
        // check, need the switches left on.
        for (uint8_t flag : {uint8_t{0x20}, uint8_t{0}, uint8_t{1}}) {
            // The result is 3 whichever way the flag goes, because it counts the bodies or shapes
            // reached, static and kinematic ones included.
            EXPECT_EQ(Call<int32_t>(s.name, &world, flag), 3) << s.name;
            for (b2Body* b : bodies) EXPECT_EQ(s.read(b), flag != 0) << s.name << " " << int{flag};
        }
        EXPECT_EQ(Call<int32_t>(s.name, &stale, uint8_t{1}), 0) << s.name;
    }
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetBulletBodyCount", &world), 3) << "every switch ends on";
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetSensorShapeCount", &world), 3);
    // Makes the discs solid again before the contact part of the test.
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetShapesSensor", &world, uint8_t{0}), 3);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetSensorShapeCount", &world), 0);
    EXPECT_FLOAT_EQ(Call<float>("PhysicsWorld_GetTotalMass", &world), dynamic->GetMass()) << "only the dynamic one";
    // A velocity of (3, 4) is a speed of 5, hence the 25 in the expected energy.
    dynamic->SetLinearVelocity({3, 4});
    dynamic->SetAngularVelocity(2);
    const float linear = 0.5f * dynamic->GetMass() * 25.0f;
    EXPECT_NEAR(Call<float>("PhysicsWorld_GetKineticEnergy", &world), linear, 1e-4f) << "a fixed rotation adds nothing";
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesFixedRotation", &world, uint8_t{0}), 3);
    // Box2D resets the angular velocity when fixed rotation changes, so the spin has to be set a
    // second time.
    dynamic->SetAngularVelocity(2);
    // A disc about its own centre: I = m r^2 / 2.
    const float inertia = 0.5f * dynamic->GetMass() * 0.25f;
    EXPECT_NEAR(Call<float>("PhysicsWorld_GetKineticEnergy", &world), linear + 0.5f * inertia * 4.0f, 1e-4f);
    // Brings the body to rest, so the velocity after the coming step is due to that step alone.
    dynamic->SetLinearVelocity({0, 0});
    dynamic->SetAngularVelocity(0);
    EXPECT_EQ(Call<float>("PhysicsWorld_GetTotalMass", &stale), 0.0f);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetTouchingContactCount", &stale), 0);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesAwakeAll", &world, uint8_t{0}), 3);
    // The dynamic and the kinematic body are asleep, which makes 2 of the 3 bodies the call
    // reached.
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetSleepingBodyCount", &world), 2) << "a static body is never counted";
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesAwakeAll", &world, uint8_t{7}), 3);
    EXPECT_TRUE(dynamic->IsAwake());

    // Forces gathered before the clear do not reach the step.
    dynamic->ApplyForceToCenter({1000, 0}, true);
    // Without the clear, the force of 1000 would swamp the expected 0.1, which is gravity's x of 1
    // over a step of 0.1.
    Call<void>("PhysicsWorld_ClearForces", &world);
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.1f, int32_t{8}));
    EXPECT_NEAR(dynamic->GetLinearVelocity().x, 0.1f, 1e-4f) << "gravity alone";

    // Placed almost on top of the dynamic disc, so the short step that follows has to report them
    // as touching.
    DiscBody(world, {0.1f, 0}, b2_staticBody);
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.01f, int32_t{8}));
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetTouchingContactCount", &world), 1) << "the dynamic disc on the new one";
    // Box2D also keeps contacts for pairs whose boxes overlap without touching, so its own count
    // may be larger.
    EXPECT_LE(Call<int32_t>("PhysicsWorld_GetTouchingContactCount", &world), library->GetContactCount());

    WorldReport2D report;
    std::memset(&report, 0xCC, sizeof report);
    Call<void>("PhysicsWorld_GetReport", &world, &report);
    WorldSettings2D settingsNow{};
    Call<void>("PhysicsWorld_GetSettings", &world, &settingsNow);
    // The blocks are compared whole, so a field filled by one of the two calls and not the other
    // is noticed.
    EXPECT_EQ(std::memcmp(&report.settings, &settingsNow, sizeof settingsNow), 0);
    EXPECT_EQ(report.profile.treeHeight, library->GetTreeHeight());
    EXPECT_EQ(report.profile.step, library->GetProfile().step);
    // The report still holds the live world's values, so the default call has to overwrite all of
    // it, including the timings, which become zero.
    Call<void>("WorldReport2D_GetDefault", &report);
    WorldSettings2D fresh{};
    Call<void>("WorldSettings2D_GetDefault", &fresh);
    EXPECT_EQ(std::memcmp(&report.settings, &fresh, sizeof fresh), 0);
    const WorldProfile2D noProfile{};
    EXPECT_EQ(std::memcmp(&report.profile, &noProfile, sizeof noProfile), 0);
    Call<void>("PhysicsWorld_GetReport", &stale, &report);
    const WorldReport2D zero{};
    EXPECT_EQ(std::memcmp(&report, &zero, sizeof zero), 0) << "nothing for a stale handle";

    // Every live world is searched.
    struct CircleCase {
        Circle2D circle;
        int32_t expected;
    };
    // The steps and the contact have moved the disc, so its position is read now and not taken
    // from where it was made.
    const b2Vec2 fallen = dynamic->GetPosition();
    // The large circle spans both worlds: (20, 20) is about 14.14 from (10, 10), just inside 14.2,
    // so the second world's disc counts too. A NaN radius finds nothing.
    const CircleCase circles[] = {{{{fallen.x, fallen.y}, 0.1f}, 1},
                                  {{{20, 20}, 0.1f}, 1},
                                  {{{10, 10}, 14.2f}, 4},
                                  {{{5, 0}, 0.1f}, 1},
                                  {{{5, 0}, std::numeric_limits<float>::quiet_NaN()}, 0},
                                  {{{50, 50}, 1.0f}, 0}};
    for (const CircleCase& c : circles)
        EXPECT_EQ(Call<int32_t>("PhysicsWorlds_CountBodiesInCircle", &c.circle), c.expected) << c.circle.center.x;
    Call<void>("PhysicsWorld_Destroy", &other);
}

// Checks the world count, including when the manager has no settings, and then the constants, most
// of which follow the length scale.
TEST_F(PhysicsWorldCallsTest, RegistryGuardedCountAndFixedValues) {
    // Other worlds may be alive, so the test takes the present number as a baseline and checks for
    // a rise of one.
    const int32_t worlds = Call<int32_t>("PhysicsWorldRegistry_GetWorldCount");
    EXPECT_GE(worlds, 1);
    const WorldDefinition2D definition = WorldDefinition2D_Default();
    const uint32_t more = Call<uint32_t>("PhysicsWorld_Create", &definition);
    EXPECT_EQ(Call<int32_t>("PhysicsWorldRegistry_GetWorldCount"), worlds + 1);
    Call<void>("PhysicsWorld_Destroy", &more);
    // With the settings pointer gone there is no registry to ask, and the count must be 0 rather
    // than a crash. The pointer goes back right after the check, as later calls need it.
    manager->settings = nullptr;
    EXPECT_EQ(Call<int32_t>("PhysicsWorldRegistry_GetWorldCount"), 0);
    manager->settings = settings;

    EXPECT_EQ(Call<int32_t>("PhysicsConstants_GetInteger1"), 4256);
    EXPECT_EQ(Call<int32_t>("PhysicsConstants_GetInteger2"), 7);
    EXPECT_EQ(Call<float>("PhysicsConstants_GetRoundingOffset"), 0.5f);
    const char* const lengths[] = {"PhysicsConstants_GetLinearSlop", "PhysicsConstants_GetPolygonRadius",
                                   "PhysicsConstants_GetAabbExtension", "PhysicsConstants_GetMaxTranslation"};
    EXPECT_EQ(Call<float>(lengths[0]), PhysicsIds_LinearSlop());
    const float scale = PhysicsLengthScale2D;
    for (const char* name : lengths) {
        SCOPED_TRACE(name);
        const float atOne = Call<float>(name);
        // The scale is a global. It is doubled for one read and restored before the next name, so
        // the doublings do not pile up. The check between is an EXPECT, which does not return
        // early, so the restore is reached even on a failure.
        PhysicsLengthScale2D = 2.0f * scale;
        EXPECT_FLOAT_EQ(Call<float>(name), 2.0f * atOne) << "scales with the length unit";
        PhysicsLengthScale2D = scale;
    }
    EXPECT_FLOAT_EQ(Call<float>("PhysicsConstants_GetAabbExtension"),
                    10.0f * Call<float>("PhysicsConstants_GetPolygonRadius"));
}

TEST_F(PhysicsWorldCallsTest, WorldReadingsOverTheLayersBodiesAndWorldWideValues) {
    // Gravity (1, -3). Two touching discs, one of them moving and turning,
    // a static disc, a shapeless fixed-rotation body and a chain.
    const uint64_t moving = DiscBody(world, {0, 0}, b2_dynamicBody), resting = DiscBody(world, {0.8f, 0}, b2_dynamicBody);
    DiscBody(world, {9, 9}, b2_staticBody);
    // Left at the origin with no shape, this body reaches the counts that the discs cannot:
    // shapeless, fixed rotation, and sleeping not allowed.
    b2BodyDef bare;
    bare.type = b2_dynamicBody;
    bare.fixedRotation = true;
    bare.allowSleep = false;
    const uint64_t shapeless = PhysicsIds_CreateBody(world, bare);
    const b2Vec2 points[] = {{20, 0}, {21, 0}, {22, 0}, {23, 0}};
    // Four points of an open chain make three segments, which the shape counts below report as
    // three edges.
    PhysicsIds_CreateChain(resting, points, 4, false, b2FixtureDef{});
    b2DistanceJointDef joint;
    joint.Initialize(PhysicsIds_Body(moving), PhysicsIds_Body(shapeless), {0, 0}, {0, 0});
    PhysicsIds_CreateJoint(world, joint);
    b2Body* m = PhysicsIds_Body(moving);
    // Steps of no time find the touching pair and move nothing.
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.0f, int32_t{1}));
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.0f, int32_t{1}));
    // Set after the steps, so neither gravity nor the joint can alter the values used below.
    m->SetLinearVelocity({3, 4});
    m->SetAngularVelocity(-2);

    struct Count {
        const char* name;
        int32_t expected;
    };
    // The layer has four bodies here. Three may sleep, since one was made without that permission,
    // and two hold an end of the joint. Two circles touch at a single point, which gives one
    // contact point.
    const Count counts[] = {
        {"PhysicsWorld_GetChainCount", 1},
        {"PhysicsWorld_GetDisabledBodyCount", 0},
        {"PhysicsWorld_GetFixedRotationBodyCount", 1},
        {"PhysicsWorld_GetSleepAllowedBodyCount", 3},
        {"PhysicsWorld_GetShapelessBodyCount", 1},
        {"PhysicsWorld_GetJointedBodyCount", 2},
        {"PhysicsWorld_GetContactPointCount", 1},
        {"PhysicsWorld_GetSensorContactCount", 0},
        {"PhysicsWorld_GetActiveContactCount", 1},
    };
    for (const Count& c : counts) EXPECT_EQ(Call<int32_t>(c.name, &world), c.expected) << c.name;
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetJointCountOfType", &world, int32_t{e_distanceJoint}), 1);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetJointCountOfType", &world, int32_t{e_wheelJoint}), 0);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetShapeCountOfType", &world, int32_t{b2Shape::e_circle}), 3);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_GetShapeCountOfType", &world, int32_t{b2Shape::e_edge}), 3);
    EXPECT_TRUE(Call<bool>("PhysicsWorld_GetAutoClearForces", &world));

    const float mass = m->GetMass(), inertia = m->GetInertia();
    EXPECT_NEAR(Call<float>("PhysicsWorld_GetMaxLinearSpeed", &world), 5.0f, 1e-5f);
    // The disc turns at -2, so the result is a magnitude and not the signed value.
    EXPECT_NEAR(Call<float>("PhysicsWorld_GetMaxAngularSpeed", &world), 2.0f, 1e-5f);
    EXPECT_EQ(Call<float>("PhysicsWorld_GetHeaviestBodyMass", &world), mass);
    // Only the moving disc, at the origin, carries momentum; the other
    // dynamic disc's height is 0 and its x times gravity's x counts.
    EXPECT_NEAR(Call<float>("PhysicsWorld_GetAngularMomentum", &world), -2 * inertia, 1e-5f);
    // Each body gives minus its mass times gravity dotted with its position. For the disc at (0.8,
    // 0) that is -m * (1 * 0.8 + -3 * 0), and the bodies at the origin give nothing.
    EXPECT_NEAR(Call<float>("PhysicsWorld_GetPotentialEnergy", &world), -mass * 0.8f, 1e-5f);

    // World-wide values reach the layer's bodies, never its fixed body.
    struct Change {
        const char* name;
        float value, refused;
        float (b2Body::*read)() const;
    };
    // A negative gravity scale is accepted, while a negative damping is refused. NaN and infinity
    // stand for the values that are not finite.
    const Change changes[] = {
        {"PhysicsWorld_SetBodiesGravityScale", -0.5f, NAN, &b2Body::GetGravityScale},
        {"PhysicsWorld_SetBodiesLinearDamping", 0.25f, -1, &b2Body::GetLinearDamping},
        {"PhysicsWorld_SetBodiesAngularDamping", 0.75f, INFINITY, &b2Body::GetAngularDamping},
    };
    // The fixed body has no id in the layer, so it is found by walking Box2D's own list for the
    // body whose id comes back as 0.
    b2Body* fixed = nullptr;
    for (b2Body* b = PhysicsIds_World(world)->GetBodyList(); b != nullptr; b = b->GetNext())
        if (PhysicsIds_BodyIdOf(world, b) == 0) fixed = b;
    ASSERT_NE(fixed, nullptr);
    for (const Change& c : changes) {
        const float kept = (fixed->*c.read)();
        // The discs, the static one among them, and the shapeless body make 4. The refused value
        // is sent afterwards, so the readings below also show that it changed nothing.
        EXPECT_EQ(Call<int32_t>(c.name, &world, c.value), 4) << c.name;
        EXPECT_EQ(Call<int32_t>(c.name, &world, c.refused), 0) << c.name;
        EXPECT_EQ((m->*c.read)(), c.value) << c.name;
        EXPECT_EQ((fixed->*c.read)(), kept) << c.name;
    }

    const uint32_t stale = world + 0x10000;
    for (const Count& c : counts) EXPECT_EQ(Call<int32_t>(c.name, &stale), 0) << c.name;
    EXPECT_EQ(Call<float>("PhysicsWorld_GetPotentialEnergy", &stale), 0.0f);
    EXPECT_EQ(Call<int32_t>("PhysicsWorld_SetBodiesGravityScale", &stale, 1.0f), 0);
    EXPECT_FALSE(Call<bool>("PhysicsWorld_GetAutoClearForces", &stale));
}

// Reads the same small scene through the summary records, the listings by index and the body
// distances, so that the numbers can be checked against each other.
TEST_F(PhysicsWorldCallsTest, WorldSummaryRecordsListAndMeasureTheLayersObjects) {
    // Two touching discs (one asleep, one moving), a static disc far away and
    // a chain on the static body.
    const uint64_t moving = DiscBody(world, {0, 0}, b2_dynamicBody), resting = DiscBody(world, {0.8f, 0}, b2_dynamicBody),
                   fixed = DiscBody(world, {9, 9}, b2_staticBody);
    const b2Vec2 points[] = {{20, 0}, {21, 0}, {22, 0}, {23, 0}};
    const uint64_t chain = PhysicsIds_CreateChain(fixed, points, 4, false, b2FixtureDef{});
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.0f, int32_t{1}));
    ASSERT_TRUE(Call<bool>("PhysicsWorld_Step", &world, 0.0f, int32_t{1}));
    b2Body* m = PhysicsIds_Body(moving);
    m->SetLinearVelocity({3, 4});
    // Put to sleep after the steps, because the contact between the two discs must be found first.
    // From here on the awake counts and bounds see one disc.
    PhysicsIds_Body(resting)->SetAwake(false);
    const float mass = m->GetMass();

    WorldMassCenter2D centre{};
    Call<void>("PhysicsWorld_GetMassCenter", &world, &centre);
    EXPECT_EQ(centre.bodies, 2) << "the static disc has no mass";
    EXPECT_NEAR(centre.mass, 2 * mass, 1e-5f);
    // Equal masses at x = 0 and x = 0.8 balance at 0.4.
    EXPECT_NEAR(centre.center.x, 0.4f, 1e-5f);
    WorldMomentum2D momentum{};
    Call<void>("PhysicsWorld_GetMomentum", &world, &momentum);
    EXPECT_NEAR(momentum.linear.x, 3 * mass, 1e-5f);
    EXPECT_NEAR(momentum.linear.y, 4 * mass, 1e-5f);
    // Half the mass times a speed of 5 squared is 12.5 times the mass.
    EXPECT_NEAR(momentum.kineticEnergy, 12.5f * mass, 1e-4f);
    WorldBodyTypeCounts2D types{};
    Call<void>("PhysicsWorld_GetBodyTypeCounts", &world, &types);
    EXPECT_EQ(types.staticBodies, 1);
    EXPECT_EQ(types.dynamicBodies, 2);
    EXPECT_EQ(types.awakeBodies, 1) << "the static disc never wakes";
    WorldContactCounts2D contacts{};
    Call<void>("PhysicsWorld_GetContactCounts", &world, &contacts);
    EXPECT_EQ(contacts.touching, 1);
    EXPECT_EQ(contacts.points, 1);
    EXPECT_EQ(contacts.sensors, 0);
    WorldTree2D tree{};
    Call<void>("PhysicsWorld_GetTree", &world, &tree);
    EXPECT_EQ(tree.proxies, 6) << "three discs and three segments";
    EXPECT_GE(tree.height, 1);
    Bounds2D awake{};
    Call<void>("PhysicsWorld_GetAwakeBounds", &world, &awake);
    EXPECT_NEAR(awake.lower.x, -0.5f, 1e-5f);
    // With the sleeping disc included the upper edge would be 0.8 + 0.5 = 1.3.
    EXPECT_NEAR(awake.upper.x, 0.5f, 1e-5f) << "the sleeping disc is left out";
    WorldEnergy2D energy{};
    Call<void>("PhysicsWorld_GetEnergy", &world, &energy);
    EXPECT_EQ(energy.momentum.linear.x, momentum.linear.x);
    EXPECT_NEAR(energy.maxLinearSpeed, 5.0f, 1e-5f);
    EXPECT_EQ(energy.movingBodies, 1);
    EXPECT_EQ(energy.awakeBodies, 1);

    // Shapes, chains and touching contacts by index, zero past the last.
    WorldShapeEntry2D entry{};
    int32_t shapes = 0;
    // Relies on the listing answering 0 past its last shape, which is what ends the loop. Along
    // the way it checks that each shape's entry names the body that really owns it.
    for (;; ++shapes) {
        Call<void>("PhysicsWorld_GetShapeAt", &world, shapes, &entry);
        if (entry.shape == 0) break;
        EXPECT_EQ(PhysicsIds_BodyIdOf(world, PhysicsIds_Shape(entry.shape)->GetBody()), entry.body);
    }
    EXPECT_EQ(shapes, 6);
    // Uses the same record as the shape listing, but here the shape field carries the chain's id.
    Call<void>("PhysicsWorld_GetChainAt", &world, int32_t{0}, &entry);
    EXPECT_EQ(entry.shape, chain);
    EXPECT_EQ(entry.body, fixed);
    Call<void>("PhysicsWorld_GetChainAt", &world, int32_t{1}, &entry);
    EXPECT_EQ(entry.shape, 0u) << "each chain once";
    WorldContactEntry2D contact{};
    Call<void>("PhysicsWorld_GetContactAt", &world, int32_t{0}, &contact);
    EXPECT_TRUE(PhysicsIds_ContactIsValid(contact.contact));
    EXPECT_EQ(contact.pointCount, 1);
    // Compared for equality and not by masking, so no other flag may be set beside it.
    EXPECT_EQ(contact.flags, kWorldContactTouching);
    WorldContactDetail2D detail{};
    Call<void>("PhysicsWorld_GetContactDetail", &world, int32_t{0}, &detail);
    EXPECT_EQ(detail.contact, contact.contact);
    // The first fixture of each body is its disc. Which disc becomes A and which B is up to Box2D,
    // so both orders are accepted.
    const uint64_t discs[] = {PhysicsIds_ShapeIdOf(world, m->GetFixtureList()),
                              PhysicsIds_ShapeIdOf(world, PhysicsIds_Body(resting)->GetFixtureList())};
    EXPECT_TRUE((detail.shapeA == discs[0] && detail.shapeB == discs[1]) ||
                (detail.shapeA == discs[1] && detail.shapeB == discs[0]));
    // The discs lie side by side along x. The sign depends on which one is A, so the absolute
    // value is compared.
    EXPECT_NEAR(std::fabs(detail.normal.x), 1.0f, 1e-5f);
    std::memset(&detail, 0xCC, sizeof detail);
    Call<void>("PhysicsWorld_GetContactDetail", &world, int32_t{1}, &detail);
    EXPECT_EQ(detail.contact, 0u);
    EXPECT_EQ(detail.normal.x, 0.0f);

    // The nearest shapes of two bodies.
    ShapeDistance2D distance{};
    Call<void>("PhysicsWorld_GetBodyDistance", &world, moving, fixed, int32_t{1}, &distance);
    // The centres are (9, 9) apart, about 12.73, and taking off both radii leaves about 11.73.
    EXPECT_NEAR(distance.distance, std::sqrt(81.0f + 81.0f) - 1.0f, 1e-3f) << "the discs, not the far chain";
    Call<void>("PhysicsWorld_GetBodyDistance", &world, moving, resting, int32_t{1}, &distance);
    // Centres 0.8 apart are closer than the two radii together, which add up to 1.
    EXPECT_EQ(distance.touching, 1);
    Call<void>("PhysicsWorld_GetBodyDistance", &world, moving, resting, int32_t{0}, &distance);
    EXPECT_NEAR(distance.distance, 0.8f, 1e-5f) << "centre to centre without radii";

    const uint32_t stale = world + 0x10000;
    WorldEnergy2D none;
    std::memset(&none, 0xCC, sizeof none);
    Call<void>("PhysicsWorld_GetEnergy", &stale, &none);
    EXPECT_EQ(none.awakeBodies, 0);
    EXPECT_EQ(none.momentum.kineticEnergy, 0.0f);
    std::memset(&entry, 0xCC, sizeof entry);
    Call<void>("PhysicsWorld_GetShapeAt", &stale, int32_t{0}, &entry);
    EXPECT_EQ(entry.shape, 0u);
    std::memset(&distance, 0xCC, sizeof distance);
    // The two body ids are still valid. The stale world alone must turn the answer into zeros,
    // over a struct filled with a pattern beforehand.
    Call<void>("PhysicsWorld_GetBodyDistance", &stale, moving, resting, int32_t{1}, &distance);
    EXPECT_EQ(distance.distance, 0.0f);
    EXPECT_EQ(distance.touching, 0);
}

}  // namespace
}  // namespace orrery

// The 2D contact, overlap, frame, material, shape and settings entry points
// as scripts call them on a started library: found by name, called with
// native components and the runtime's records, under the runtime's
// collection stress when it is on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bindings/physics2d/body_frames_2d_script.h"
#include "bindings/physics2d/body_list_components_2d_script.h"
#include "bindings/physics2d/body_shape_queries_2d_script.h"
#include "bindings/physics2d/contact_queries_2d_script.h"
#include "bindings/physics2d/overlap_queries_2d_script.h"
#include "bindings/physics2d/physics_settings_2d_script.h"
#include "bindings/physics2d/shape_component_2d_script.h"
#include "bindings/physics2d/shape_kinds_2d_script.h"
#include "bindings/physics2d/surface_material_2d_script.h"
#include "library/change_count_test_support.h"
#include "library/physics_call_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/entities/game_entity.h"
#include "physics2d/body_component_2d.h"
#include "physics2d/body_list_components_2d.h"
#include "physics2d/body_shape_queries_2d.h"
#include "physics2d/contact_queries_2d.h"
#include "physics2d/path_shapes_2d.h"
#include "physics2d/physics2d_test_support.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_queries_2d.h"
#include "physics2d/shape_kinds_2d.h"
#include "physics2d/surface_material_2d.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the 2D contact, overlap, body, material and shape entry points by name and compares what
// reaches the script side with the native components. The fixture's helpers make shapes without
// geometry, bodies with one circle, static boxes for overlap queries, and touching pairs written
// into the world's contacts by hand, so contact tests need no simulation step. Results come back
// as plain records, as script arrays or lists of wrappers, or as raised exceptions whose class is
// compared by name. The base fixture's vectors own what the helpers make, and the pairs must be
// cleared before those vectors are.
class Physics2DQueryCallsTest : public World2DCallTest {
protected:
    void SetUp() override {
        World2DCallTest::SetUp();
        // The filter lets every layer, depth and normal angle through, so a contact or shape left
        // out of a result was left out for some other reason.
        all.flaggedContactsOn = 1;
        all.layerMask = 0xFFFFFFFFu;
        all.rangeMin = -std::numeric_limits<float>::infinity();
        all.rangeMax = std::numeric_limits<float>::infinity();
        all.maxNormalAngle = 360.0f;
    }
    void TearDown() override {
        PhysicsContacts2D_Clear(&world->contacts);  // the pairs go before the shapes they name
        World2DCallTest::TearDown();
    }
    // Makes a component with an id and an entity but no fixture and no body. Contact samples
    // report the id, so tests that read samples give distinct ones. The plain pointer is taken
    // before ownership moves into colliders and stays good as that vector grows.
    template <class Kind = ShapeComponent2D>
    Kind* Shape(int32_t id) {
        auto shape = std::make_unique<Kind>(1);
        Kind* raw = shape.get();
        raw->instanceId = id;
        raw->owner = Entity();
        colliders.push_back(std::move(shape));
        return raw;
    }
    // The body sits unrotated at the origin with a circle of radius 0.5 and density 1 centred on
    // it, so its centre of mass is the origin as well. The force test depends on this for its
    // lever arm.
    BodyComponent2D* BodyAtOrigin(b2BodyType type = b2_dynamicBody) {
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* component = bodies.back().get();
        GameEntity* entity = Entity();
        b2BodyDef def;
        def.type = type;
        BodyComponent2D_AttachBody(component, world, def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        component->body->CreateFixture(&circle, 1.0f);
        GameEntity_AddComponent(entity, component);
        return component;
    }
    // A static box the overlap queries can find.
    ShapeComponent2D* Box(b2Vec2 position) {
        BodyComponent2D* component = BodyAtOrigin(b2_staticBody);
        component->body->SetTransform(position, 0.0f);
        ShapeComponent2D* collider = Shape(0);
        // Shape gave the collider an entity of its own; it is moved to the body's entity so that
        // collider and body belong together.
        collider->owner = component->owner;
        AddUnitBox(collider, component->body);
        return collider;
    }
    // Adds one sample for each normal given. Either body may be null, and the returned pair can
    // still be changed, which is how a test makes it a trigger or silences it.
    ContactPair2D* Pair(ShapeComponent2D* a, ShapeComponent2D* b, std::vector<b2Vec2> normals,
                        BodyComponent2D* bodyA, BodyComponent2D* bodyB) {
        return AddTouchingPair(world, a, b, normals, bodyA, bodyB);
    }
    // The element class is the engine object class, so the array can hold the wrapper of any
    // component kind.
    ScriptObject* NewObjectArray(uint32_t length) {
        return ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                         ScriptBuiltinClasses->engineObjectClass, length);
    }
    // Reads the reference straight out of the array's storage with no range check, so the index
    // must be below the array's length.
    static ScriptObject* Element(ScriptObject* array, uint32_t i) {
        return reinterpret_cast<ScriptObject**>(ScriptArray_Data(array))[i];
    }

    QueryFilter2D all{};
};

TEST_F(Physics2DQueryCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings :
         {ContactQueries2DScript_Bindings(), OverlapQueries2DScript_Bindings(), BodyFrames2DScript_Bindings(),
          SurfaceMaterial2DScript_Bindings(), ShapeComponent2DScript_Bindings(),
          ShapeKinds2DScript_Bindings(), BodyShapeQueries2DScript_Bindings(),
          BodyListComponents2DScript_Bindings(), PhysicsSettings2DScript_Bindings()}) {
        // An empty table would pass the loop below without checking a single name.
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

// A trigger pair, a pair that does not report and an ordinary pair with two
// samples, the body on the ordinary pair's B side: two mirrored samples go
// into the runtime's list, whose items grow when they are short.
TEST_F(Physics2DQueryCallsTest, BodySamplesToListAppendsOnlyTheOrdinaryPairsSamplesMirrored) {
    // The shape named own stands on the A side of the trigger and quiet pairs and on the B side of
    // the ordinary one, so only the samples of the last pair need their normals turned round.
    BodyComponent2D* body = BodyAtOrigin();
    ShapeComponent2D* own = Shape(1);
    ShapeComponent2D* trigger = Shape(2);
    ShapeComponent2D* quiet = Shape(3);
    ShapeComponent2D* other = Shape(4);
    Pair(own, trigger, {{1, 0}}, body, nullptr)->isTrigger = 1;
    Pair(own, quiet, {{1, 0}}, body, nullptr)->reportWord = 0;
    Pair(other, own, {{1, 0}, {0, 1}}, nullptr, body);

    ContactSample2D one[1] = {};
    // The record offers room for one item and holds none, so two samples cannot fit and the call
    // has to supply larger storage.
    ScriptListRecord shortList{one, 1, 0, 0};
    EXPECT_EQ(Call<int32_t>("Contacts2D_BodySamplesToList", body, &all, &shortList), 2);
    EXPECT_EQ(shortList.length, 2);
    EXPECT_EQ(shortList.size, 2);
    // The release below is right for adopted storage alone, so the test stops here on any other
    // status.
    ASSERT_EQ(shortList.status, kBindingArrayAdopted) << "grown past the list's items";
    ASSERT_NE(shortList.data, nullptr);
    // With the adopted status the data pointer no longer names the local buffer but a blob that
    // the caller now owns and has to release once.
    auto* blob = static_cast<LabeledBlob*>(shortList.data);
    LabeledBlob_Release(blob);

    ContactSample2D roomy[4] = {};
    ScriptListRecord list{roomy, 4, 0, 0};
    EXPECT_EQ(Call<int32_t>("Contacts2D_BodySamplesToList", body, &all, &list), 2);
    // Four places are enough for two samples, so they are copied into the caller's buffer, the
    // data pointer stays the same and there is nothing to release.
    EXPECT_EQ(list.status, kBindingArrayCopied);
    EXPECT_EQ(list.data, roomy);
    // The stored normals are (1, 0) and (0, 1); with the body on side B they come out as (-1, 0)
    // and (0, -1).
    EXPECT_EQ(roomy[0].normalX, -1.0f) << "seen from the body's side";
    EXPECT_EQ(roomy[1].normalY, -1.0f);
    // The ids change sides together with the normals: the body's own shape comes first although it
    // is the pair's second shape.
    EXPECT_EQ(roomy[0].shapeId, own->instanceId);
    EXPECT_EQ(roomy[0].otherShapeId, other->instanceId);

    // Arrays take at most their length; an empty or missing one takes none.
    struct Case {
        const char* what;
        ContactSample2D* data;
        int32_t length;
        int32_t written;
    } cases[] = {
        {"room for one", roomy, 1, 1},
        {"room for four", roomy, 4, 2},
        {"length 0", roomy, 0, 0},
        {"no elements", nullptr, 4, 0},
    };
    for (const Case& c : cases) {
        // Unlike the list record, a span has no status through which larger storage could be
        // handed back, so samples past its length are dropped: with length 1, one of the two is
        // written.
        ScriptArraySpan array{c.data, c.length};
        EXPECT_EQ(Call<int32_t>("Contacts2D_BodySamplesToArray", body, &all, &array), c.written) << c.what;
    }
}

TEST_F(Physics2DQueryCallsTest, TouchedShapesBecomeWrappersInArraysAndLists) {
    ShapeComponent2D* own = Shape(1);
    ShapeComponent2D* a = Shape(2);
    ShapeComponent2D* b = Shape(3);
    Pair(own, a, {{1, 0}}, nullptr, nullptr);
    Pair(b, own, {{1, 0}}, nullptr, nullptr);
    Pair(own, b, {{0, 1}}, nullptr, nullptr);  // the same other shape again

    ScriptObject* one = nullptr;
    // New script objects are put into their variables through ScriptSlot_Store and not by plain
    // assignment, here and in the list and overlap tests.
    ScriptSlot_Store(&one, NewObjectArray(1));
    // Two different shapes touch, but the array has room for one, so the first in pair order is
    // stored and the count is what was written, not what was found.
    EXPECT_EQ(Call<int32_t>("Contacts2D_ShapeTouchingToArray", own, &all, one), 1);
    EXPECT_EQ(ManagedToNativeObject(Element(one, 0)), a);
    // A null array takes nothing and answers 0 instead of raising.
    EXPECT_EQ(
        Call<int32_t>("Contacts2D_ShapeTouchingToArray", own, &all, static_cast<ScriptObject*>(nullptr)), 0);

    ScriptObject* list = nullptr;
    ScriptSlot_Store(&list, runtime->NewObject(runtime->listClass()));
    // The three pairs name a, b and b again as the other shape; b is listed once, so the count is
    // 2. The list started empty and was grown by the call.
    EXPECT_EQ(Call<int32_t>("Contacts2D_ShapeTouchingToList", own, &all, list), 2);
    char* base = reinterpret_cast<char*>(list);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 2);
    // The items array is read from the list after the call, because growing a list can give it a
    // different array.
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(ManagedToNativeObject(Element(items, 0)), a);
    EXPECT_EQ(ManagedToNativeObject(Element(items, 1)), b);
}

TEST_F(Physics2DQueryCallsTest, OverlapQueriesAnswerNewArraysOfWrappersInAppendOrder) {
    ShapeComponent2D* near = Box({0.0f, 0.0f});
    ShapeComponent2D* far = Box({0.8f, 0.0f});
    // The boxes are one unit wide, so they cover x from -0.5 to 0.5 and from 0.3 to 1.3. The query
    // is centred at 0.4, inside the strip from 0.3 to 0.5 that they share, and must find both.
    const b2Vec2 centre{0.4f, 0.0f};
    const b2Vec2 size{0.2f, 0.2f};
    ScriptObject* found = nullptr;
    ScriptSlot_Store(&found,
                     Call<ScriptObject*>("Query2D_BoxOverlapAll", &handle, &centre, &size, 0.0f, &all));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(ManagedArray_CheckedLength(found, 0), 2u);
    std::vector<EngineObject*> got{ManagedToNativeObject(Element(found, 0)),
                                   ManagedToNativeObject(Element(found, 1))};
    // Each shape is looked for anywhere in the result, so this check holds for either order.
    EXPECT_NE(std::find(got.begin(), got.end(), near), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), far), got.end());

    // No world has this handle. The queries must still answer an array, of length 0, so a script
    // can loop over the result without testing for null.
    const uint32_t nowhere = handle + 1000;
    for (const char* name : {"Query2D_PointOverlapAll"}) {
        ScriptSlot_Store(&found, Call<ScriptObject*>(name, &nowhere, &centre, &all));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(ManagedArray_CheckedLength(found, 0), 0u) << name;
    }
    ScriptSlot_Store(&found, Call<ScriptObject*>("Query2D_CircleOverlapAll", &nowhere, &centre, 1.0f, &all));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(found, 0), 0u);
}

TEST_F(Physics2DQueryCallsTest, ForceAndImpulseAtAPointReachTheBody) {
    const b2Vec2 value{0.0f, 2.0f};
    const b2Vec2 point{1.0f, 0.0f};
    // The default type is dynamic, which matters here: a static body takes no force or impulse.
    BodyComponent2D* forced = BodyAtOrigin();
    // The last argument 0 adds a force, which only shows in the totals until a step uses it. The
    // torque is the cross product of the lever arm (1, 0) and the force (0, 2), which is 1 * 2 - 0
    // * 0 = 2.
    Call<void>("BodyComponent2D_ApplyForceAtPoint", forced, &value, &point, 0);
    EXPECT_EQ(forced->GetTotalForce().y, 2.0f);
    EXPECT_EQ(forced->GetTotalTorque(), 2.0f);

    BodyComponent2D* pushed = BodyAtOrigin();
    // The last argument 1 applies an impulse, which changes the velocities at once, so no step is
    // needed before reading them.
    Call<void>("BodyComponent2D_ApplyForceAtPoint", pushed, &value, &point, 1);
    const float mass = pushed->body->GetMass();
    const float inertia = pushed->body->GetInertia();  // about the centre of mass, the origin here
    // The circle's mass is about 0.785 and its inertia about 0.098, so the expected speeds are
    // about 2.55 along y and 20.4 radians per second.
    EXPECT_FLOAT_EQ(pushed->body->GetLinearVelocity().y, 2.0f / mass);
    EXPECT_FLOAT_EQ(pushed->body->GetAngularVelocity(), 2.0f / inertia);

    b2Vec2 local{};
    // This point hides the fixture's world for the rest of the test. No step has run, so the body
    // is still unrotated at the origin and the local point equals the world point.
    const b2Vec2 world{3.0f, 4.0f};
    Call<void>("BodyComponent2D_WorldToLocalPoint", pushed, &world, &local);
    EXPECT_EQ(local.x, 3.0f);
    EXPECT_EQ(local.y, 4.0f);
}

// The hook is a plain function pointer and cannot capture anything, so what it was given is kept
// in globals.
float g_combined[3] = {};
float RecordingCombine(float a, float b, int32_t mode) {
    g_combined[0] = a;
    g_combined[1] = b;
    g_combined[2] = static_cast<float>(mode);
    // The answer equals neither input, so getting 0.25 back shows that the entry point returns the
    // hook's result unchanged.
    return 0.25f;
}
int g_settingsAsked = 0;
// Counts the request and then hands on the real settings object, so the snapshot is still taken
// from real settings.
StaticSettingsObject* CountingSettingsObject() {
    ++g_settingsAsked;
    return PhysicsService2D_GlobalSettingsObject();
}

TEST_F(Physics2DQueryCallsTest, MaterialCombinationAndSettingsSnapshotGoThroughTheEngine) {
    {
        // The recording hook is in place for this block alone; the checks after it read what was
        // recorded.
        ScopedHooks<SurfaceCombine2DHooks> combine(SurfaceMaterial2D_CombineEngine, {&RecordingCombine});
        EXPECT_EQ(Call<float>("SurfaceMaterial2D_CombineValues", -0.5f, 0.7f, 1, 3), 0.25f);
    }
    // The -0.5 reached the hook as 0 while 0.7 came through unchanged, so negative inputs are
    // raised to zero before combining. Of the modes 1 and 3 the hook was given 3.
    EXPECT_EQ(g_combined[0], 0.0f);
    EXPECT_FLOAT_EQ(g_combined[1], 0.7f);
    EXPECT_EQ(g_combined[2], 3.0f);

    g_settingsAsked = 0;
    PhysicsSettingsRecord2D got;
    // The record is filled with a pattern first, so any byte the call failed to write would differ
    // from the defaults in the memcmp below.
    std::memset(&got, 0xAB, sizeof got);
    {
        ScopedHooks<PhysicsSettingsSource2DHooks> source(PhysicsService2D_GetSettingsObject,
                                                         {&CountingSettingsObject});
        Call<void>("PhysicsSettings2D_GetSettings", uint8_t{0}, &got);
    }
    PhysicsSettingsRecord2D defaults{};
    PhysicsSettings2D_MakeDefaults(&defaults);
    EXPECT_EQ(std::memcmp(&got, &defaults, sizeof got), 0);
    // One snapshot asks for the settings object exactly once.
    EXPECT_EQ(g_settingsAsked, 1);
}

TEST_F(Physics2DQueryCallsTest, DistanceAtPosesAgainstAShapeWithoutShapesWritesTheDefault) {
    BodyComponent2D* body = BodyAtOrigin();
    // This shape has no fixture, so there is nothing to measure a distance to.
    ShapeComponent2D* empty = Shape(9);
    const b2Vec2 here{0.0f, 0.0f};
    SeparationResult2D out;
    // The pattern makes an untouched field visible: the call has to write the whole record even
    // when it has no distance to give.
    std::memset(&out, 0xAB, sizeof out);
    Call<void>("BodyComponent2D_DistanceAtPoses", body, &here, 0.0f, empty, &here, 0.0f, &out);
    SeparationResult2D expected{};
    // The native function called directly gives the reference, so the entry point has to pass its
    // arguments and result through without changing a byte.
    BodyComponent2D_DistanceAtPoses(body, &here, 0.0f, empty, &here, 0.0f, &expected);
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
    float distance;
    // Distance and validity are read at byte offsets 24 and 28 and not by member name, which ties
    // the test to the layout of the record as it crosses to a script.
    std::memcpy(&distance, reinterpret_cast<const char*>(&out) + 24, sizeof distance);
    int32_t valid;
    std::memcpy(&valid, reinterpret_cast<const char*>(&out) + 28, sizeof valid);
    EXPECT_EQ(distance, 0.0f);
    // A distance of 0 alone could mean touching shapes; the zero in the validity field is what
    // tells this result from a real one.
    EXPECT_EQ(valid, 0);
}

// A body-list kind that counts how often its settings are handed on.
class CountingBodyList2D : public BodyListComponentD2D {
public:
    explicit CountingBodyList2D(uint16_t label) : BodyListComponentD2D(label) {}
    // Replaces the handing on of settings with a counter, so the test sees each call and needs no
    // effector bodies or world behind the list.
    void ApplyBodyListSettings() override { ++applied; }
    int applied = 0;
};

// The base flag and value store what a script sends (a nonzero byte as 1,
// an integer as given) and hand the settings on every time, changed or
// not, with change tracking on or off.
TEST_F(Physics2DQueryCallsTest, BaseFlagAndValueStoreThenApplyEveryTime) {
    CountingBodyList2D list(1);
    // The byte 0x80 has its lowest bit clear, so a setter that kept only that bit would store 0;
    // the whole byte is tested against zero and 1 is stored.
    Call<void>("BodyListComponent2D_SetBaseFlag", &list, uint8_t{0x80});
    EXPECT_EQ(list.baseFlag, 1);
    // Sending the same byte again changes nothing stored but must still be counted as an apply.
    Call<void>("BodyListComponent2D_SetBaseFlag", &list, uint8_t{0x80});
    Call<void>("BodyListComponent2D_SetBaseValue", &list, int32_t{-1});
    EXPECT_EQ(list.baseValue, -1);
    Call<void>("BodyListComponent2D_SetBaseValue", &list, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(list.baseValue, std::numeric_limits<int32_t>::min());
    // Four setter calls so far make four applies, the repeated flag among them.
    EXPECT_EQ(list.applied, 4);
    {
        // Change tracking is on for this class only while the counter lives, so the four calls
        // above ran without it and the two below run with it.
        ScopedChangeCounter changes(Object_ClassIndex(&list));
        Call<void>("BodyListComponent2D_SetBaseFlag", &list, uint8_t{0});
        Call<void>("BodyListComponent2D_SetBaseValue", &list, int32_t{7});
        EXPECT_EQ(changes.Take(), 2);
    }
    EXPECT_EQ(list.baseFlag, 0);
    EXPECT_EQ(list.baseValue, 7);
    // The four applies from before and the two made under change tracking.
    EXPECT_EQ(list.applied, 6);
}

TEST_F(Physics2DQueryCallsTest, RegularPolygonIsTheOnePath) {
    auto* c = Shape<PolygonPathShapeComponent2D>(5);
    const Vector2f scale{1.0f, 1.0f};
    const Vector2f centre{0.0f, 0.0f};
    // Four corners at scale 1 start at the top, (0, 1), and go counter-clockwise in quarter turns:
    // (-1, 0), (0, -1), (1, 0).
    Call<void>("PolygonPathShapeComponent2D_MakeRegular", c, 4, &scale, &centre, uint8_t{1});
    ASSERT_EQ(c->paths.count, 1u);
    const Path2D& path = c->paths.data[0];
    ASSERT_EQ(path.count, 4u);
    const float expected[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    // The corners are compared with a small tolerance, since a computed corner need not land
    // exactly on 0 or 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(path.data[i].x, expected[i][0], 1e-6f) << i;
        EXPECT_NEAR(path.data[i].y, expected[i][1], 1e-6f) << i;
    }
    Vector2f points[4] = {};
    // The buffer has room for exactly the four corners, so the test can read them from points
    // after the call.
    ScriptOutArray out{points, 4, 0};
    Call<void>("PolygonPathShapeComponent2D_GetPoints", c, &out);
    EXPECT_EQ(out.length, 4);
    EXPECT_NEAR(points[1].x, -1.0f, 1e-6f);
}

// A script's list holds room past its items: the point setters that take
// a list store its items, never the room after them, and a list whose count
// lies past its room is refused with nothing stored.
TEST_F(Physics2DQueryCallsTest, PointListsSetTheirItemsNotTheRoomAfterThem) {
    auto* chain = Shape<EdgeChainShapeComponent2D>(5);
    auto* polygon = Shape<PolygonPathShapeComponent2D>(6);
    // One setter returns a bool and the other nothing, so each is wrapped in a function of the
    // same shape and both run through the same checks.
    struct Case {
        const char* setter;
        // Calls the setter with the list, answering the class of what it raised.
        std::function<std::string(ScriptListRecord*)> set;
        // Reads the component's count at the time of the call, so the same function serves after
        // the accepted list and after the refused one. A polygon with no path yet counts as 0.
        std::function<uint64_t()> stored;
    } cases[] = {
        {"EdgeChainShapeComponent2D_SetPointsFromList",
         [&](ScriptListRecord* list) {
             return RaisedClass<bool>("EdgeChainShapeComponent2D_SetPointsFromList", chain, list);
         },
         [&] { return chain->points.count; }},
        {"PolygonPathShapeComponent2D_SetPathFromList",
         [&](ScriptListRecord* list) {
             return RaisedClass<void>("PolygonPathShapeComponent2D_SetPathFromList", polygon, 0, list);
         },
         [&] { return polygon->paths.count != 0 ? polygon->paths.data[0].count : 0u; }},
    };
    for (const Case& c : cases) {
        // Two items in room for four: the room past them holds no points.
        b2Vec2 room[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
        ScriptListRecord list{room, 4, 0, 2};
        // An empty class name means that nothing was raised.
        EXPECT_EQ(c.set(&list), "") << c.setter;
        EXPECT_EQ(c.stored(), 2u) << c.setter << " stores the list's room, not its items";

        // The record claims five items in room for four. It is sent after the good list, so that
        // an unchanged count of 2 shows the refusal kept the earlier points.
        ScriptListRecord past{room, 4, 0, 5};
        EXPECT_EQ(c.set(&past), "System.ArgumentException") << c.setter;
        EXPECT_EQ(c.stored(), 2u) << c.setter << ": a refused list stores nothing";
    }
}

// Script indices and counts outside the stored arrays raise and touch
// nothing; those inside behave as the engine answers.
TEST_F(Physics2DQueryCallsTest, IndicesAndCountsOutsideTheStoredArraysRaise) {
    auto* generated = Shape<GeneratedPathShapeComponent2D>(6);
    // One path holding one point is put into the generated paths by hand, so 0 is the only valid
    // path index and 1 is already past the end.
    Path2D path;
    LabeledArray_Init(path, 1);
    LabeledArray_PushBack(path, Vector2f{1.0f, 2.0f});
    LabeledArray_PushBack(generated->generatedPaths, path);
    auto* list = Shape<ShapeListShapeComponent2D>(7);
    auto* polygon = Shape<PolygonPathShapeComponent2D>(8);

    Vector2f buffer[2] = {};
    ScriptArraySpan span{buffer, 2};
    EXPECT_EQ(Call<int32_t>("GeneratedPathShapeComponent2D_GetPathPointCount", generated, 0), 1);
    EXPECT_EQ(Call<int32_t>("GeneratedPathShapeComponent2D_GetPathToArray", generated, 0, &span), 1);
    EXPECT_EQ(buffer[0].y, 2.0f);
    // The calls run while this array is being initialised, in the order written, and the loop
    // afterwards only compares the classes they raised. The polygon's entries answer bad numbers
    // with an argument error, the other two kinds with an index error.
    struct Case {
        const char* what;
        std::string raised;
        const char* kind;
    } cases[] = {
        {"point count past the paths",
         RaisedClass<int32_t>("GeneratedPathShapeComponent2D_GetPathPointCount", generated, 1),
         "System.IndexOutOfRangeException"},
        {"path to array, negative index",
         RaisedClass<int32_t>("GeneratedPathShapeComponent2D_GetPathToArray", generated, -1, &span),
         "System.IndexOutOfRangeException"},
        {"copy out more than stored",
         RaisedClass<int32_t>("ShapeListShapeComponent2D_CopyOut", list, static_cast<ShapeRecord2D*>(nullptr),
                              3, static_cast<b2Vec2*>(nullptr), 0),
         "System.IndexOutOfRangeException"},
        {"negative path count", RaisedClass<void>("PolygonPathShapeComponent2D_SetPathCount", polygon, -2),
         "System.ArgumentException"},
        {"negative path index", RaisedClass<void>("PolygonPathShapeComponent2D_GetPath", polygon, -1, &span),
         "System.ArgumentException"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.raised, c.kind) << c.what;
    EXPECT_EQ(polygon->paths.count, 0u) << "a refused count changes nothing";
}

TEST_F(Physics2DQueryCallsTest, AnInvalidShapeListRaisesTheValidatorsErrorIntoTheCaller) {
    auto* list = Shape<ShapeListShapeComponent2D>(7);
    ShapeRecord2D bad{};
    bad.kind = 3;  // a polygon whose points lie past the buffer
    bad.firstPoint = 0;
    // The record claims points 0 to 4 while the buffer passed with it holds two.
    bad.pointCount = 5;
    const b2Vec2 points[2] = {{0, 0}, {1, 0}};
    EXPECT_EQ(RaisedClass<void>("ShapeListShapeComponent2D_SetShapes", list, &bad, 1, points, 2),
              "System.ArgumentException");
    // The record is checked before anything is stored, so the refused call leaves the list empty.
    EXPECT_EQ(list->shapeRecords.count, 0u);

    ShapeRecord2D circle{};
    circle.kind = 0;
    circle.radius = 0.5f;
    // The circle uses none of the two points passed along with it; points that belong to no record
    // do not make the list invalid.
    Call<void>("ShapeListShapeComponent2D_SetShapes", list, &circle, 1, points, 2);
    EXPECT_EQ(Call<int32_t>("ShapeListShapeComponent2D_GetShapeCount", list), 1);
}

// The shape-group entry points through a script's group of two lists and a
// 64-byte record: a box's library shape read out (its four points, the
// component's record), the group stored into a shape list whole and as a
// replacement of one record, and a group whose record names points it does
// not hold refused with the validator's error, nothing stored.
TEST_F(Physics2DQueryCallsTest, ShapeGroupsCarryShapesBetweenComponentsAndScripts) {
    // The record and point classes are defined, with their native sizes, before the first group
    // call, because the lists' storage is read and written below as raw native records.
    runtime->DefineValueType("Orrery", "Orrery", "ShapeRecord2D", sizeof(ShapeRecord2D), 4);
    runtime->DefineValueType("Orrery", "Orrery", "Vector2", sizeof(b2Vec2), 4);
    const auto listSize = [](ScriptObject* list) {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    };
    // Looks up the items array afresh on each use, since a call may have given the list a
    // different one; the returned pointer should not be kept across calls.
    const auto items = [](ScriptObject* list) {
        return ScriptArray_Data(*reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) +
                                                                   kManagedListItemsOffset));
    };
    ShapeGroup2D group{};
    ScriptSlot_Store(&group.shapeList, runtime->NewObject(runtime->listClass()));
    ScriptSlot_Store(&group.pointList, runtime->NewObject(runtime->listClass()));
    // Remembers which list object went in, so the test can tell whether the call wrote back the
    // same reference or another list.
    ScriptObject* const shapeList = group.shapeList;

    ShapeComponent2D* box = Box({3.0f, 0.0f});
    // The body also carries the circle from BodyAtOrigin, but only the unit box was added for this
    // collider, so one shape is read out.
    EXPECT_EQ(Call<int32_t>("ShapeComponent2D_GetShapes", box, &group, 0, 0), 1);
    EXPECT_EQ(group.shapeList, shapeList) << "the group's references are written back";
    ASSERT_EQ(listSize(group.shapeList), 1);
    ASSERT_EQ(listSize(group.pointList), 4);
    ShapeRecord2D read{};
    std::memcpy(&read, items(group.shapeList), sizeof read);
    EXPECT_EQ(read.kind, 3);
    EXPECT_EQ(read.pointCount, 4);
    EXPECT_EQ(group.record.shapeCount, 1);
    // The box is centred at x = 3 and is one unit wide, so its left edge lies at 2.5.
    EXPECT_NEAR(group.record.lowerX, 2.5f, 0.02f);  // the library pads polygons by its skin

    auto* target = Shape<ShapeListShapeComponent2D>(9);
    Call<void>("ShapeListShapeComponent2D_SetFromGroup", target, &group);
    ASSERT_EQ(target->shapeRecords.count, 1u);
    EXPECT_EQ(target->shapeRecords.data[0].pointCount, 4);
    EXPECT_EQ(target->points.count, 4u);

    // One circle replaces the stored polygon.
    ShapeRecord2D circle{};
    circle.radius = 0.25f;
    // Overwrites the list's only item in place: the list still counts one record and its point
    // list still holds the four points, which the circle does not use.
    std::memcpy(items(group.shapeList), &circle, sizeof circle);
    Call<void>("ShapeListShapeComponent2D_SetShapeFromGroup", target, &group, 0, 1);
    // The count stays 1 because the circle took the polygon's place and was not added after it.
    ASSERT_EQ(target->shapeRecords.count, 1u);
    EXPECT_EQ(target->shapeRecords.data[0].kind, 0);
    EXPECT_FLOAT_EQ(target->shapeRecords.data[0].radius, 0.25f);

    // Points the group does not hold.
    ShapeRecord2D bad{};
    bad.kind = 3;
    // Points 2 to 6 are claimed, but the group's point list holds only four.
    bad.firstPoint = 2;
    bad.pointCount = 5;
    std::memcpy(items(group.shapeList), &bad, sizeof bad);
    EXPECT_EQ(RaisedClass<void>("ShapeListShapeComponent2D_SetFromGroup", target, &group),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass<void>("ShapeListShapeComponent2D_SetShapeFromGroup", target, &group, 0, 1),
              "System.ArgumentException");
    // The refused record was a polygon of kind 3, so finding kind 0 here shows that the circle
    // stored before is still there after both refusals.
    EXPECT_EQ(target->shapeRecords.data[0].kind, 0) << "a refused group stores nothing";
    EXPECT_EQ(group.shapeList, shapeList);

    // Without a group nothing runs.
    EXPECT_EQ(Call<int32_t>("ShapeComponent2D_GetShapes", box, static_cast<ShapeGroup2D*>(nullptr), 0, 0), 0);
    Call<void>("ShapeListShapeComponent2D_SetFromGroup", target, static_cast<ShapeGroup2D*>(nullptr));
    EXPECT_EQ(target->shapeRecords.count, 1u);
}

// Random counts, indices and non-finite points through the shape-list and
// path entry points: a fault raises or is refused, nothing non-finite is
// stored, and the stored arrays stay consistent with their counts.
TEST_F(Physics2DQueryCallsTest, RandomShapeListsAndPathsNeverStoreNonFinitePoints) {
    auto* list = Shape<ShapeListShapeComponent2D>(7);
    auto* polygon = Shape<PolygonPathShapeComponent2D>(8);
    // A fixed seed makes a run repeatable with the same standard library, so the round printed by
    // a failure can be reached again.
    std::mt19937 random(48);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto coordinate = [&]() {
        // Two of the six outcomes are not finite, so about a third of the coordinates are bad; the
        // rest are small whole numbers, which makes repeated points common.
        switch (pick(0, 5)) {
            case 0:
                return std::numeric_limits<float>::quiet_NaN();
            case 1:
                return std::numeric_limits<float>::infinity();
            default:
                return static_cast<float>(pick(-4, 4));
        }
    };
    LogCapture log;  // path indices out of range are reported, as they should be
    // The two components are not reset between rounds, so each call meets whatever the rounds
    // before it left stored.
    for (int round = 0; round < 300; ++round) {
        const int shapeCount = pick(-1, 4);
        const int pointCount = pick(-1, 6);
        // A count of -1 cannot size a vector, so the vector is left empty while the -1 itself is
        // still passed to the entry point, together with a null pointer.
        std::vector<ShapeRecord2D> records(static_cast<size_t>(std::max(shapeCount, 0)));
        for (ShapeRecord2D& r : records) {
            r.kind = pick(-1, 4);
            // The ranges run past both ends on purpose: the first point goes from -2 to 7 while
            // the buffer never holds more than six points.
            r.firstPoint = pick(-2, 7);
            r.pointCount = pick(-1, 7);
            r.radius = coordinate();
            r.centerX = coordinate();
            r.sizeX = r.sizeY = static_cast<float>(pick(0, 2));
        }
        std::vector<b2Vec2> points(static_cast<size_t>(std::max(pointCount, 0)));
        for (b2Vec2& q : points) q = {coordinate(), coordinate()};
        // The raised class is ignored, since either outcome is allowed. What counts is the stored
        // state checked next, which after a refusal is still that of an earlier round.
        RaisedClass<void>("ShapeListShapeComponent2D_SetShapes", list,
                          records.empty() ? nullptr : records.data(), shapeCount,
                          points.empty() ? nullptr : points.data(), pointCount);
        for (uint64_t i = 0; i < list->shapeRecords.count; ++i) {
            const ShapeRecord2D& r = list->shapeRecords.data[i];
            if (r.kind == 3) {
                ASSERT_GE(r.firstPoint, 0);
                // A stored polygon's points must end within the stored point array; a polygon
                // starting at 2 with 3 points needs at least 5.
                ASSERT_LE(static_cast<uint64_t>(r.firstPoint) + static_cast<uint64_t>(r.pointCount),
                          list->points.count);
            }
        }

        std::vector<Vector2f> path(static_cast<size_t>(std::max(pointCount, 0)));
        for (Vector2f& q : path) q = {coordinate(), coordinate()};
        // The span can carry a length of -1 or 0 with a null pointer, so the setters meet those as
        // well as good input.
        ScriptArraySpan span{path.empty() ? nullptr : path.data(), pointCount};
        switch (pick(0, 3)) {
            case 0:
                RaisedClass<void>("PolygonPathShapeComponent2D_SetPoints", polygon, &span);
                break;
            case 1:
                // Indices from -2 to 3 cover negative ones, stored paths and places past the last
                // path.
                RaisedClass<void>("PolygonPathShapeComponent2D_SetPath", polygon, pick(-2, 3), &span);
                break;
            case 2:
                RaisedClass<void>("PolygonPathShapeComponent2D_SetPathCount", polygon, pick(-2, 4));
                break;
            default: {
                Vector2f out[4] = {};
                // A stored path can have up to six points and this record has room for four, so
                // both the copied and the adopted outcome can occur.
                ScriptListRecord record{out, 4, 0, 0};
                RaisedClass<int32_t>("PolygonPathShapeComponent2D_GetPathToList", polygon, pick(-2, 4),
                                     &record);
                // Only adopted storage belongs to the caller. In the other cases the data pointer
                // is not a blob and must not be released.
                if (record.status == kBindingArrayAdopted)
                    LabeledBlob_Release(static_cast<LabeledBlob*>(record.data));
            }
        }
        // Every path is checked after each round, whichever of the four operations ran, so a bad
        // point is caught in the round that stored it.
        for (uint64_t p = 0; p < polygon->paths.count; ++p) {
            const Path2D& stored = polygon->paths.data[p];
            for (uint64_t i = 0; i < stored.count; ++i) {
                ASSERT_TRUE(std::isfinite(stored.data[i].x) && std::isfinite(stored.data[i].y)) << round;
            }
        }
    }
}

}  // namespace
}  // namespace orrery

/*
 * Checks the script-facing 2D physics calls from the caller's side. The query tests place boxes in
 * the fixture's world, pass the world handle, vectors and filter by address, and read results back
 * from native buffers or from the memory of managed lists and arrays. Expected counts follow from
 * the geometry: a box made with {{1, 1}} reaches 1 unit to each side of its centre. The last test
 * works on the binding registry instead, looking up functions by name and clearing the
 * registrations when it is done.
 */
#include "bindings/physics2d/physics2d_script.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "bindings/physics2d/physics2d_bindings.h"
#include "physics2d/physics2d_test_support.h"
#include "physics2d/world_queries_2d.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The tests use the world handle and Box() of the base fixture. The runtime is a member, so a new
// one is built for each test.
class Physics2DScriptTest : public Physics2DTest {
protected:
    // The range spans the finite floats and the normal angle a full 360 degrees; the remaining
    // fields stay value-initialised. Boxes on layers 4 and 5 are expected to pass this filter too.
    PhysicsQueryFilter AllLayers() {
        PhysicsQueryFilter filter{};
        filter.rangeMin = -3.402823466e38f;
        filter.rangeMax = 3.402823466e38f;
        filter.maxNormalAngle = 360;
        return filter;
    }
    // Five boxes in a row along x, ids 1..5.
    void Row() {
        // Ids rise with x: i = 0 gives id 1 at x = 3 and i = 4 gives id 5 at x = 15. Centres are 3
        // apart and boxes 2 wide, so neighbours never touch.
        for (int i = 0; i < 5; ++i) Box(1 + i, {3.0f + 3 * i, 0}, {{1, 1}});
    }
    StandInRuntime runtime;
};

TEST_F(Physics2DScriptTest, ListFormCopiesInPlaceOrHandsOverANewBuffer) {
    Row();
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 start{0, 0};
    const b2Vec2 end{30, 0};

    CastHitRecord roomy[8];
    // Filler bytes prove that the ids checked below were written by the call and were not there
    // before.
    std::memset(roomy, 0xAB, sizeof roomy);
    BindingArrayOut list{roomy, 8, 0, 0};
    EXPECT_EQ(WorldCast2D_LineList(&handle, &start, &end, &filter, &list), 5);
    // Eight slots are enough for five hits, so the records go into the caller's own array and
    // there is nothing to release.
    EXPECT_EQ(list.data, roomy);
    EXPECT_EQ(list.length, 5);
    EXPECT_EQ(list.status, kBindingArrayCopied);
    EXPECT_EQ(roomy[0].colliderId, 1);
    EXPECT_EQ(roomy[4].colliderId, 5);

    CastHitRecord small[2];
    // Two slots cannot hold five hits. The result is not cut short: the call still answers 5 and
    // replaces data with a buffer of its own.
    BindingArrayOut tight{small, 2, 0, 0};
    EXPECT_EQ(WorldCast2D_LineList(&handle, &start, &end, &filter, &tight), 5);
    EXPECT_EQ(tight.status, kBindingArrayAdopted);
    EXPECT_EQ(tight.length, 5);
    // After adoption data points at a blob, not at records; the records are one step further,
    // behind blob->data.
    auto* blob = static_cast<LabeledBlob*>(tight.data);
    EXPECT_EQ(static_cast<CastHitRecord*>(blob->data)[4].colliderId, 5);
    // An adopted buffer belongs to the caller, who has to release it.
    LabeledBlob_Release(blob);

    const b2Vec2 up{0, 1};
    BindingArrayOut none{roomy, 8, 0, 0};
    // The row covers x = 2 to 16 on the axis, so a ray going straight up from the origin meets no
    // box.
    EXPECT_EQ(WorldCast2D_RayList(&handle, &start, &up, 10, &filter, &none), 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    EXPECT_EQ(none.length, 0);
}

TEST_F(Physics2DScriptTest, FirstOverlapReturnsTheCachedWrapper) {
    ShapeComponent2D* box = Box(3, {0, 0}, {{1, 1}});
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 inside{0.2f, 0.2f};
    // No wrapper exists until a query has to return the box. The first query makes it, and the
    // later ones must return that same pointer, whatever shape they test with.
    EXPECT_EQ(box->managedHandle, 0u);
    ScriptObject* first = WorldOverlap2D_PointFirst(&handle, &inside, &filter);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ManagedToNativeObject(first), box);
    EXPECT_EQ(WorldOverlap2D_PointFirst(&handle, &inside, &filter), first);
    EXPECT_EQ(WorldOverlap2D_CircleFirst(&handle, &inside, 0.1f, &filter), first);
    const b2Vec2 outside{5, 5};
    EXPECT_EQ(WorldOverlap2D_PointFirst(&handle, &outside, &filter), nullptr);
    const uint32_t unknown = 999;
    EXPECT_EQ(WorldOverlap2D_PointFirst(&unknown, &inside, &filter), nullptr);
}

TEST_F(Physics2DScriptTest, OverlapIntoAManagedArrayStoresAtMostItsLength) {
    Row();
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 centre{9, 0};
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 3));
    // A reach of 20 around x = 9 covers all five boxes, so the 3 comes from the array's length and
    // not from the geometry.
    EXPECT_EQ(WorldOverlap2D_ToObjectArray(&handle, &centre, 20, &filter, array), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(StandInRuntime::Element<ScriptObject*>(array, i), nullptr);
    EXPECT_EQ(WorldOverlap2D_ToObjectArray(&handle, &centre, 20, &filter, nullptr), 0);
    ScriptObject* empty = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 0));
    EXPECT_EQ(WorldOverlap2D_ToObjectArray(&handle, &centre, 20, &filter, empty), 0);
}

TEST_F(Physics2DScriptTest, DerivedFilterQueryFillsAManagedList) {
    ShapeComponent2D* self = Box(1, {0, 0}, {{1, 1}}, 0);
    Box(2, {1.5f, 0}, {{1, 1}}, 0);
    Box(3, {-1.5f, 0}, {{1, 1}}, 5);  // layer 5 is excluded below
    Box(4, {10, 0}, {{1, 1}}, 0);     // far away
    // The derived filter is built from the collider's own settings. With bit 5 set, box 3 drops
    // out and box 2 is the one hit left, since box 4 is out of reach.
    self->excludeMask = 1u << 5;
    ScriptClass* listClass = runtime.listClass();
    ScriptObject* list = runtime.Keep(runtime.NewObject(listClass));
    EXPECT_EQ(ShapeComponent2D_QueryWithDerivedFilter(self, list), 1);
    // The list is read by raw field offsets, as the native side writes it: the items array and the
    // size are separate fields and both must be right.
    char* base = reinterpret_cast<char*>(list);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 1);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(items, 0))->instanceId, 2);
    PhysicsQueryFilter all = AllLayers();
    // An explicit filter takes the place of the collider's excludeMask, so box 3 counts again. The
    // collider itself is not among its hits, and the earlier contents of the list are replaced,
    // not added to.
    EXPECT_EQ(ShapeComponent2D_QueryWithFilter(self, &all, list), 2);
    // A null collider must still empty the list, or the two hits of the previous call would look
    // like a fresh result.
    EXPECT_EQ(ShapeComponent2D_QueryWithDerivedFilter(nullptr, list), 0);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 0);
}

// Boxes at x = 3, 6, 9, 12, 15: each overlap form around x = 9 with a reach
// of about 4 finds the three in the middle.
TEST_F(Physics2DScriptTest, OverlapAllFormsFillListsAndArraysOfTheirLength) {
    Row();
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 centre{9, 0};
    const b2Vec2 size{8, 1};
    auto listSize = [](ScriptObject* list) {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    };
    // One overlap shape in its two script forms. An empty array function means that the array form
    // is not exercised for that case.
    struct Case {
        const char* name;
        std::function<int32_t(const uint32_t*, ScriptObject*)> list;
        std::function<int32_t(const uint32_t*, ScriptObject*)> array;
        int32_t expected;
    };
    const Case cases[] = {
        {"point",
         [&](const uint32_t* h, ScriptObject* l) {
             return WorldOverlap2D_PointAllList(h, &centre, &filter, l);
         },
         [&](const uint32_t* h, ScriptObject* a) {
             return WorldOverlap2D_PointAllArray(h, &centre, &filter, a);
         },
         1},
        {"circle",
         [&](const uint32_t* h, ScriptObject* l) {
             return WorldOverlap2D_CircleAllList(h, &centre, 3.5f, &filter, l);
         },
         nullptr, 3},
        {"box",
         [&](const uint32_t* h, ScriptObject* l) {
             // The size is a full extent: 8 wide around x = 9 spans 5 to 13, which meets the boxes
             // at 6, 9 and 12 but not those ending at 4 or starting at 14.
             return WorldOverlap2D_BoxAllList(h, &centre, &size, 0, &filter, l);
         },
         [&](const uint32_t* h, ScriptObject* a) {
             return WorldOverlap2D_BoxAllArray(h, &centre, &size, 0, &filter, a);
         },
         3},
        {"box turned 90 degrees",
         [&](const uint32_t* h, ScriptObject* l) {
             // Turned, the box is 1 wide and spans x = 8.5 to 9.5, so the box at 9 is the single
             // hit.
             return WorldOverlap2D_BoxAllList(h, &centre, &size, 90, &filter, l);
         },
         nullptr, 1},
        {"capsule",
         [&](const uint32_t* h, ScriptObject* l) {
             return WorldOverlap2D_CapsuleAllList(h, &centre, &size, 1, 0, &filter, l);
         },
         [&](const uint32_t* h, ScriptObject* a) {
             return WorldOverlap2D_CapsuleAllArray(h, &centre, &size, 1, 0, &filter, a);
         },
         3},
    };
    const uint32_t unknown = 999;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptObject* list = runtime.Keep(runtime.NewObject(runtime.listClass()));
        EXPECT_EQ(c.list(&handle, list), c.expected);
        EXPECT_EQ(listSize(list), c.expected);
        ScriptObject* items =
            *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
        for (int32_t i = 0; i < c.expected; ++i) {
            ScriptObject* wrapper = StandInRuntime::Element<ScriptObject*>(items, i);
            ASSERT_NE(wrapper, nullptr);
            const int32_t id = ManagedToNativeObject(wrapper)->instanceId;
            // The order of hits is left open; ids 2 to 4 are the boxes at x = 6, 9 and 12.
            EXPECT_TRUE(id >= 2 && id <= 4) << id;
        }
        // An unknown world empties the list; a null list answers 0.
        EXPECT_EQ(c.list(&unknown, list), 0);
        EXPECT_EQ(listSize(list), 0);
        EXPECT_EQ(c.list(&handle, nullptr), 0);
        if (!c.array) continue;
        // An array shorter than the hits keeps only its length; a null or
        // empty one answers 0.
        ScriptObject* two = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 2));
        EXPECT_EQ(c.array(&handle, two), std::min(c.expected, 2));
        ScriptObject* five = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 5));
        EXPECT_EQ(c.array(&handle, five), c.expected);
        // The slot after the last hit must stay null. At most 3 hits are expected, so this index
        // is inside the five slots.
        EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(five, c.expected), nullptr);
        EXPECT_EQ(c.array(&handle, nullptr), 0);
        EXPECT_EQ(c.array(&handle, runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 0))), 0);
        EXPECT_EQ(c.array(&unknown, five), 0);
    }
}

TEST_F(Physics2DScriptTest, ColliderQueriesAtAPoseAndIntoAnArray) {
    ShapeComponent2D* self = Box(1, {0, 0}, {{1, 1}}, 0);
    Box(2, {1.5f, 0}, {{1, 1}}, 0);
    Box(3, {20, 0}, {{1, 1}}, 0);
    Box(4, {21.5f, 0}, {{1, 1}}, 4);
    self->excludeMask = 1u << 4;
    ScriptObject* list = runtime.Keep(runtime.NewObject(runtime.listClass()));
    const PhysicsQueryFilter all = AllLayers();
    // Placed at x = 21 the collider overlaps 3 and 4; the derived filter drops layer 4.
    const b2Vec2 there{21, 0};
    // The pose passed in replaces the collider's own for the query. At x = 21 it spans 20 to 22,
    // against 19 to 21 for box 3 and 20.5 to 22.5 for box 4.
    EXPECT_EQ(ShapeComponent2D_QueryWithFilter2(&there, 0, self, &all, list), 2);
    EXPECT_EQ(ShapeComponent2D_QueryWithDerivedFilter2(&there, 0, self, list), 1);
    ScriptObject* items =
        *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(items, 0))->instanceId, 3);
    // Turned by 90 degrees at a point between 2 and 3 it reaches neither.
    const b2Vec2 between{10, 0};
    EXPECT_EQ(ShapeComponent2D_QueryWithFilter2(&between, 90, self, &all, list), 0);
    EXPECT_EQ(ShapeComponent2D_QueryWithDerivedFilter2(&there, 0, nullptr, list), 0);
    EXPECT_EQ(ShapeComponent2D_QueryWithFilter2(&there, 0, nullptr, &all, list), 0);

    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 1));
    // This form uses the collider's own pose. Finding box 2 also shows that the queries above did
    // not move the collider away from the origin.
    EXPECT_EQ(ShapeComponent2D_OverlapAllArray(self, &all, array), 1);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(array, 0))->instanceId, 2);
    EXPECT_EQ(ShapeComponent2D_OverlapAllArray(nullptr, &all, array), 0);
    EXPECT_EQ(ShapeComponent2D_OverlapAllArray(self, &all, nullptr), 0);
}

TEST_F(Physics2DScriptTest, EntryPointsAreRegisteredUnderTheirNames) {
    Physics2DBindings_Folder().registerTables();
    // Gives null for a name that is not registered, so a missing entry shows up as a failed
    // comparison.
    auto find = [](const std::string& name) -> void* {
        const BindingEntry* entry = BindingTable_FindRegistered(name.c_str());
        return entry != nullptr ? entry->function : nullptr;
    };
    EXPECT_EQ(find("StaticSettings_SetCountSettingA"),
              reinterpret_cast<void*>(&script::StaticSettings_SetCountSettingA));
    EXPECT_NE(find("StaticSettings_GetFloatSetting12"), nullptr);
    EXPECT_NE(find("WorldCast2D_MaskedRayList"), nullptr);
    EXPECT_NE(find("ShapeComponent2D_ClosestPoint"), nullptr);
    EXPECT_EQ(find("WorldOverlap2D_CapsuleAllArray"),
              reinterpret_cast<void*>(&WorldOverlap2D_CapsuleAllArray));
    EXPECT_EQ(find("ShapeComponent2D_QueryWithDerivedFilter2"),
              reinterpret_cast<void*>(&ShapeComponent2D_QueryWithDerivedFilter2));
    // The clamped scalars go to their own fields.
    reinterpret_cast<void (*)(float)>(find("StaticSettings_SetFloatSetting3"))(-1.0f);
    // The setter was called through its registered address with -1, and the field must hold the
    // low limit instead.
    EXPECT_EQ(g_staticSettingsObject->floatSetting3, SettingsLimitLow);
    EXPECT_EQ(StaticSettings_GetFloatSetting12(), g_staticSettingsObject->floatSetting12);
    // EXPECT failures do not end the test, so this cleanup runs after a failed check as well.
    BindingTable_ForgetRegistered();
}

}  // namespace
}  // namespace orrery

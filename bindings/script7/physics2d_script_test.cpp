/*
 * Tests the 2D physics script entry points on small scenes of boxes. The cases follow the ways a
 * result returns to a script: a lent list buffer, a cached wrapper object, a managed array and a
 * managed list. The last case looks entry points up by name and calls one through its table
 * address. Checks cover the returned count or object as well as the storage behind it.
 */
#include "bindings/script7/physics2d_script.h"

#include <cstring>
#include <string>

#include "bindings/script7/script7_bindings.h"
#include "physics2d/physics2d_test_support.h"
#include "physics2d/world_queries_2d.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The test framework builds a new fixture for each test, so the runtime, its wrappers and the
// boxes do not carry over between tests.
class Physics2DScriptTest : public Physics2DTest {
protected:
    // The range spans all finite float values and the angle limit is a full turn; fields not set
    // here keep the zeros from the braces.
    PhysicsQueryFilter AllLayers() {
        PhysicsQueryFilter filter{};
        filter.rangeMin = -3.402823466e38f;
        filter.rangeMax = 3.402823466e38f;
        filter.maxNormalAngle = 360;
        return filter;
    }
    // Five boxes in a row along x, ids 1..5.
    void Row() {
        // Centres fall at x = 3, 6, 9, 12 and 15, so a cast from 0 to 30 along x meets them in id
        // order.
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
    // A record left unwritten would show this pattern instead of the expected id.
    std::memset(roomy, 0xAB, sizeof roomy);
    BindingArrayOut list{roomy, 8, 0, 0};
    // Five hits fit into eight records, so data still points at roomy and length drops from 8 to
    // 5.
    EXPECT_EQ(WorldCast2D_LineList(&handle, &start, &end, &filter, &list), 5);
    EXPECT_EQ(list.data, roomy);
    EXPECT_EQ(list.length, 5);
    EXPECT_EQ(list.status, kBindingArrayCopied);
    EXPECT_EQ(roomy[0].colliderId, 1);
    EXPECT_EQ(roomy[4].colliderId, 5);

    CastHitRecord small[2];
    BindingArrayOut tight{small, 2, 0, 0};
    EXPECT_EQ(WorldCast2D_LineList(&handle, &start, &end, &filter, &tight), 5);
    EXPECT_EQ(tight.status, kBindingArrayAdopted);
    EXPECT_EQ(tight.length, 5);
    // Five hits do not fit into two records. data then points to a LabeledBlob and not to records,
    // which are reached through blob->data, and the receiver has to release the blob.
    auto* blob = static_cast<LabeledBlob*>(tight.data);
    EXPECT_EQ(static_cast<CastHitRecord*>(blob->data)[4].colliderId, 5);
    LabeledBlob_Release(blob);

    // Going straight up from the origin, the ray misses the row, whose first centre is at x = 3.
    const b2Vec2 up{0, 1};
    BindingArrayOut none{roomy, 8, 0, 0};
    EXPECT_EQ(WorldCast2D_RayList(&handle, &start, &up, 10, &filter, &none), 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    EXPECT_EQ(none.length, 0);
}

TEST_F(Physics2DScriptTest, FirstOverlapReturnsTheCachedWrapper) {
    ShapeComponent2D* box = Box(3, {0, 0}, {{1, 1}});
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 inside{0.2f, 0.2f};
    // No wrapper exists before the first query. That query creates it, and the point and circle
    // queries after it return the same object.
    EXPECT_EQ(box->managedHandle, 0u);
    ScriptObject* first = WorldOverlap2D_PointFirst(&handle, &inside, &filter);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ManagedToNativeObject(first), box);
    EXPECT_EQ(WorldOverlap2D_PointFirst(&handle, &inside, &filter), first);
    EXPECT_EQ(WorldOverlap2D_CircleFirst(&handle, &inside, 0.1f, &filter), first);
    const b2Vec2 outside{5, 5};
    EXPECT_EQ(WorldOverlap2D_PointFirst(&handle, &outside, &filter), nullptr);
    // No world has this handle, so the answer is null although the point lies inside the box.
    const uint32_t unknown = 999;
    EXPECT_EQ(WorldOverlap2D_PointFirst(&unknown, &inside, &filter), nullptr);
}

// A radius of 20 around x = 9 reaches all five boxes, so the result of 3 comes from the array's
// length. A null or empty array gives 0.
TEST_F(Physics2DScriptTest, OverlapIntoAManagedArrayStoresAtMostItsLength) {
    Row();
    const PhysicsQueryFilter filter = AllLayers();
    const b2Vec2 centre{9, 0};
    ScriptObject* array = runtime.NewArray(runtime.engineObjectClass(), 3);
    EXPECT_EQ(WorldOverlap2D_ToObjectArray(&handle, &centre, 20, &filter, array), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(StandInRuntime::Element<ScriptObject*>(array, i), nullptr);
    EXPECT_EQ(WorldOverlap2D_ToObjectArray(&handle, &centre, 20, &filter, nullptr), 0);
    ScriptObject* empty = runtime.NewArray(runtime.engineObjectClass(), 0);
    EXPECT_EQ(WorldOverlap2D_ToObjectArray(&handle, &centre, 20, &filter, empty), 0);
}

TEST_F(Physics2DScriptTest, DerivedFilterQueryFillsAManagedList) {
    ShapeComponent2D* self = Box(1, {0, 0}, {{1, 1}}, 0);
    Box(2, {1.5f, 0}, {{1, 1}}, 0);
    Box(3, {-1.5f, 0}, {{1, 1}}, 5);  // layer 5 is excluded below
    Box(4, {10, 0}, {{1, 1}}, 0);     // far away
    // Sets bit 5, so the derived filter drops box 3. Box 4 is out of reach and self is not
    // reported, which leaves box 2.
    self->excludeMask = 1u << 5;
    ScriptClass* listClass = runtime.listClass();
    ScriptObject* list = runtime.NewObject(listClass);
    EXPECT_EQ(ShapeComponent2D_QueryWithDerivedFilter(self, list), 1);
    char* base = reinterpret_cast<char*>(list);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 1);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(items, 0))->instanceId, 2);
    PhysicsQueryFilter all = AllLayers();
    // The explicit filter does not take over self's exclude mask, so box 3 counts again and the
    // result rises from 1 to 2.
    EXPECT_EQ(ShapeComponent2D_QueryWithFilter(self, &all, list), 2);
    EXPECT_EQ(ShapeComponent2D_QueryWithDerivedFilter(nullptr, list), 0);
    // A query on a null component must also empty the list, which the earlier queries had filled.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 0);
}

TEST_F(Physics2DScriptTest, EntryPointsAreRegisteredUnderTheirNames) {
    BindingTable table = BindingsScript7_Bindings();
    // Gives null for a name not in the table, so the non-null checks below prove registration.
    auto find = [&](const std::string& name) -> void* {
        for (const BindingEntry& entry : table) {
            if (name == entry.name) return entry.function;
        }
        return nullptr;
    };
    EXPECT_EQ(find("StaticSettings_SetCountSettingA"),
              reinterpret_cast<void*>(&StaticSettings_SetCountSettingA));
    EXPECT_NE(find("StaticSettings_GetFloatSetting12"), nullptr);
    EXPECT_NE(find("WorldCast2D_MaskedRayList"), nullptr);
    EXPECT_NE(find("ShapeComponent2D_ClosestPoint"), nullptr);
    // The clamped scalars go to their own fields.
    reinterpret_cast<void (*)(float)>(find("StaticSettings_SetFloatSetting3"))(-1.0f);
    // The table address is cast back to the setter's real signature before the call; -1 lies below
    // the range and is stored as the low limit.
    EXPECT_EQ(staticSettingsObject->floatSetting3, SettingsLimitLow);
    EXPECT_EQ(StaticSettings_GetFloatSetting12(), staticSettingsObject->floatSetting12);
}

}  // namespace
}  // namespace orrery

// Surface layers, the grid data user component and the two static surface
// layer queries as scripts call them on a started library.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "components/grid/surface_layer.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Calls the surface-layer entry points by their script names on one live layer, checking the
// values that come back and the number of change marks recorded. Setup creates the managed object,
// binds a native layer to it through SurfaceLayer_Create and clears the counter last, so counts in
// a test start from zero. Setters and getters take the native pointer, while the static queries
// know the layer only by its instance id.
class SurfaceLayerCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        marks.emplace();
        managed = runtime->Keep(static_cast<ScriptObject*>(host->newObject("SurfaceLayer")));
        Call<void>("SurfaceLayer_Create", managed);
        layer = static_cast<SurfaceLayer*>(ManagedToNativeObject(managed));
        // Creation may leave marks of its own; clearing them here lets the tests state absolute
        // counts.
        marks->Reset();
    }
    void TearDown() override {
        // The counter goes before the library is shut down, the reverse of the order in SetUp.
        marks.reset();
        ScriptCallTest::TearDown();
    }
    ScriptObject* managed = nullptr;
    SurfaceLayer* layer = nullptr;
    std::optional<ScopedMarkCounter> marks;
};

TEST_F(SurfaceLayerCallsTest, CreatedLayersAreBoundAndSetUp) {
    ASSERT_NE(layer, nullptr);
    EXPECT_LT(layer->instanceId, 0);
    EXPECT_EQ(layer->setUpSteps, 3) << "both set-up steps ran";
    EXPECT_EQ(InstanceId_ToManagedWrapper(layer->instanceId), managed);
}

TEST_F(SurfaceLayerCallsTest, SettersCompareExactlyAndNotifyOnChange) {
    ScriptObject* object = runtime->Keep(NewEntity(u"texture"));
    // Making the entity must not count toward the totals below, which run on through the whole
    // test without another reset.
    marks->Reset();
    const float same[2] = {0, 0};
    Call<void>("SurfaceLayer_SetV1", layer, same);
    EXPECT_EQ(marks->Count(), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[2] = {nan, 1};
    Call<void>("SurfaceLayer_SetV1", layer, odd);
    Call<void>("SurfaceLayer_SetV1", layer, odd);
    EXPECT_EQ(marks->Count(), 2) << "a stored NaN never equals";
    float out[4];
    Call<void>("SurfaceLayer_GetV1", layer, out);
    EXPECT_EQ(out[1], 1.0f);
    const float h[4] = {1, 2, 3, 4};
    Call<void>("SurfaceLayer_SetH", layer, h);
    Call<void>("SurfaceLayer_SetH", layer, h);
    Call<void>("SurfaceLayer_GetH", layer, out);
    EXPECT_EQ(out[3], 4.0f);
    Call<void>("SurfaceLayer_SetF", layer, 0.5f);
    Call<void>("SurfaceLayer_SetF", layer, 0.5f);
    Call<void>("SurfaceLayer_SetI", layer, int32_t{7});
    Call<void>("SurfaceLayer_SetI", layer, int32_t{7});
    EXPECT_EQ(marks->Count(), 5);
    // C goes through the tint routine: changes within the epsilon are none.
    const float c[4] = {1, 1 + 5e-6f, 1, 1};
    // 5e-6 is about 42 float steps above 1, so an exact comparison would have counted this write
    // as a change.
    Call<void>("SurfaceLayer_SetC", layer, c);
    EXPECT_EQ(marks->Count(), 5);
    const float blue[4] = {0, 0, 1, 1};
    Call<void>("SurfaceLayer_SetC", layer, blue);
    Call<void>("SurfaceLayer_GetC", layer, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(marks->Count(), 6);

    Call<void>("SurfaceLayer_SetObjectA", layer, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(marks->Count(), 6) << "null over none";
    Call<void>("SurfaceLayer_SetObjectB", layer, object);
    // The layer holds the reference as an instance id, not as a pointer to the managed object.
    EXPECT_EQ(layer->objectBId, ManagedWrapper_ToInstanceId(object));
    EXPECT_EQ(marks->Count(), 7);
}

TEST_F(SurfaceLayerCallsTest, TheUserComponentHearsOfANewReferenceOnce) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"user"));
    ScriptObject* wrapper =
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("GridDataUserComponent")));
    auto* user = static_cast<GridDataUserComponent*>(ManagedToNativeObject(wrapper));
    Call<void>("GridDataUserComponent_SetReferencedObject", user, managed);
    Call<void>("GridDataUserComponent_SetReferencedObject", user, managed);
    EXPECT_EQ(user->dataChanges, 1u);
    EXPECT_EQ(Call<ScriptObject*>("GridDataUserComponent_GetReferencedObject", user), managed);
}

TEST_F(SurfaceLayerCallsTest, TheStaticQueries) {
    layer->i = 5;
    layer->c[2] = 0.25f;
    SurfaceLayerHit hit{};
    // The -1 here and the 9 in found are neither expected result, so the checks pass only if the
    // query writes both.
    hit.i = -1;
    uint8_t found = 9;
    // The id is negative, so it goes through uint32_t first to keep the upper 32 bits zero: -2
    // becomes 0xFFFFFFFE, where a direct cast would sign-extend it.
    Call<void>("SurfaceLayer_HitQuery", static_cast<uint64_t>(static_cast<uint32_t>(layer->instanceId)), uint64_t{0},
               uint64_t{0}, uint8_t{1}, &found, &hit);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(hit.c[2], 0.25f);
    EXPECT_EQ(hit.i, 5);
    // No layer has this id. The hit still holds 5 and 0.25 from the previous call, so a miss has
    // to clear it.
    Call<void>("SurfaceLayer_HitQuery", uint64_t{12345}, uint64_t{0}, uint64_t{0}, uint8_t{0}, &found, &hit);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(hit.i, 0) << "the last field of the area starts at 0";
    EXPECT_EQ(hit.c[2], 0.0f);

    // The list operation runs either way; what it lists is dropped.
    SurfaceLayerQuery query{};
    query.integerI = 5;
    const int32_t items[] = {layer->instanceId};
    for (const uint8_t withItems : {uint8_t{0}, uint8_t{1}}) {
        g_surfaceLayerListWithItems = withItems;
        Call<void>("SurfaceLayer_ListOperation", ScriptArraySpan{const_cast<int32_t*>(items), 1}, &query, uint8_t{2});
        // A null pointer with a count of 7 must not be read through.
        Call<void>("SurfaceLayer_ListOperation", ScriptArraySpan{nullptr, 7}, &query, uint8_t{0});
    }
    g_surfaceLayerListWithItems = 0;
    LabeledArray<int32_t> listed;
    LabeledArray_Init(listed, 1);
    const SurfaceLayerItems none{nullptr, 3};
    StaticListOperation_WithItems(1, &listed, &none, &query, 0);
    EXPECT_EQ(listed.count, 0u) << "no items behind the count";
    StaticListOperation(1, &listed, &query);
    ASSERT_EQ(listed.count, 1u);
    EXPECT_EQ(listed.data[0], layer->instanceId);
    // The array is initialized by hand above, so its storage is freed by hand too.
    LabeledArray_FreeAndReset(listed);
}

}  // namespace
}  // namespace orrery

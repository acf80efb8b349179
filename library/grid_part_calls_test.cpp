// A grid data object's layer, scatter and instance parts as scripts reach
// them on a started library: weights and dirty tracking, weight textures,
// the scatter grid and its values, and placed instances.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "bindings/components/grid/grid_part_bindings.h"
#include "components/grid/grid_data.h"
#include "gfx/textures/builtin_textures.h"
#include "library/grid_call_test_support.h"
#include "math/int_rect.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Adds two helpers to the shared grid fixture. Tests drive the grid through named binding calls
// and then read the native data object directly, so both the returned value and the stored state
// are checked.
class GridPartCallsTest : public GridDataCallTest {
protected:
    // The four stored integers are x, y, width and height, not two corners; the union results in
    // the first test depend on that reading.
    IntRect Dirty() const {
        const int32_t* r = data->layers.dirtyRect;
        return {r[0], r[1], r[2], r[3]};
    }
    // Position z is the negated x, so instance x = 2 sits at (2, -2) on the ground plane, the
    // point queried later. Fields not set here stay zero.
    static PlacedInstance Instance(float x, int32_t prototype, uint32_t value) {
        PlacedInstance instance{};
        instance.position[0] = x;
        instance.position[2] = -x;
        instance.prototypeIndex = prototype;
        instance.values[0] = value;
        return instance;
    }
};

TEST_F(GridPartCallsTest, DirtyRegionsGrowByUnionAndMarkTheirLayers) {
    // The mask has 32 bits and the layer index wraps around it: layer 35 marks bit 35 - 32 = 3.
    Call<void>("GridData_MarkDirtyRegion", data, int32_t{35}, int32_t{2}, int32_t{2}, int32_t{3}, int32_t{3});
    EXPECT_EQ(Dirty(), (IntRect{2, 2, 3, 3}));
    EXPECT_EQ(data->layers.dirtyLayerMask, 1u << 3);
    // Layer -1 marks all 32 bits. The union spans x from 0 to 5 and y from 2 to 5, because the old
    // rectangle ends at 5 on both axes and the new cell (0, 4) ends at (1, 5). That gives {0, 2,
    // 5, 3}.
    Call<void>("GridData_MarkDirtyRegion", data, int32_t{-1}, int32_t{0}, int32_t{4}, int32_t{1}, int32_t{1});
    EXPECT_EQ(Dirty(), (IntRect{0, 2, 5, 3}));
    EXPECT_EQ(data->layers.dirtyLayerMask, 0xFFFFFFFFu);
    // An empty region leaves the rectangle; clearing one layer keeps it too.
    Call<void>("GridData_MarkDirtyRegion", data, int32_t{1}, int32_t{50}, int32_t{50}, int32_t{0}, int32_t{9});
    EXPECT_EQ(Dirty(), (IntRect{0, 2, 5, 3}));
    // Layer 33 wraps to bit 1, so the other 31 bits stay set.
    Call<void>("GridData_ClearDirty", data, int32_t{33});
    EXPECT_EQ(data->layers.dirtyLayerMask, ~(1u << 1));
    EXPECT_EQ(Dirty(), (IntRect{0, 2, 5, 3}));
    // Clearing with -1 is the case that also resets the rectangle, since no layer is left dirty.
    Call<void>("GridData_ClearDirty", data, int32_t{-1});
    EXPECT_EQ(Dirty(), (IntRect{0, 0, 0, 0}));
    EXPECT_EQ(data->layers.dirtyLayerMask, 0u);
}

TEST_F(GridPartCallsTest, WeightsTexturesAndResolutions) {
    // Two entries with id 0 are enough to give the grid two layers; the layer count decides how
    // many floats each cell takes in the region calls below.
    for (int32_t id : {0, 0}) LabeledArray_PushBack(data->layers.layerObjects, id);
    Call<void>("GridData_LayersOperation1", data, int32_t{8});
    EXPECT_EQ(Call<float>("GridData_GetWeightResolution", data), 8.0f);
    // Weights are interleaved by cell: cell 5 gets (1, 0), cell 6 gets (0.5, 0.5) and cell 7 gets
    // (0, 1).
    std::vector<float> weights = {1, 0, 0.5f, 0.5f, 0, 1};  // 3 cells x 2 layers
    Call<void>("GridData_SetWeightsRegion", data, int32_t{5}, int32_t{7}, int32_t{3}, int32_t{1},
               ScriptArraySpan{weights.data(), 6});
    // The read window starts one cell left of the written one, so element 0 is the untouched cell
    // 4 and cell 5 begins at element 2. Element 5 is (6 - 4) * 2 + 1, which is cell 6, layer 1.
    ScriptObject* region = runtime->Keep(
        Call<ScriptObject*>("GridData_GetWeightsRegion", data, int32_t{4}, int32_t{7}, int32_t{3}, int32_t{1}));
    ASSERT_EQ(ScriptArray_RawLength(region), 6);
    const float* read = reinterpret_cast<const float*>(ScriptArray_Data(region));
    EXPECT_EQ(read[0], 0.0f);
    EXPECT_EQ(read[2], 1.0f) << "cell 5, layer 0";
    EXPECT_EQ(read[5], 0.5f) << "cell 6, layer 1";
    // The three weights written to layer 1 add up to 0 + 0.5 + 1 = 1.5.
    EXPECT_EQ(Call<float>("GridData_LayersOperation2", data, int32_t{1}), 1.5f);
    // Columns 6 to 8 run past the last column, 7, of an 8-wide grid; the region is refused rather
    // than clipped.
    EXPECT_EQ(RaisedClass<ScriptObject*>("GridData_GetWeightsRegion", data, int32_t{6}, int32_t{0}, int32_t{3},
                                         int32_t{1}),
              "System.ArgumentException");
    // Three cells of two layers need six floats, so a span of five is refused.
    EXPECT_EQ(RaisedClass("GridData_SetWeightsRegion", data, int32_t{0}, int32_t{0}, int32_t{3}, int32_t{1},
                          ScriptArraySpan{weights.data(), 5}),
              "System.ArgumentException");

    // The flags are lowered by hand first, so the raised flag seen below can come only from the
    // resolution change.
    for (GridWeightTile& tile : data->layers.tiles) tile.updateNeeded = 0;
    Call<void>("GridData_SetSecondResolution", data, int32_t{3});
    EXPECT_EQ(data->layers.secondResolution, 3);
    ASSERT_FALSE(data->layers.tiles.empty());
    EXPECT_EQ(data->layers.tiles.data[0].updateNeeded, 1);

    const BuiltinTextureSet& builtins = BuiltinTextures_Get();
    ASSERT_NE(builtins.white, nullptr);
    // Unwraps the returned script object to its native texture, so that results compare by pointer
    // with the builtin set.
    auto texture = [&](int32_t i) { return ManagedToNativeObject(Call<ScriptObject*>("GridData_GetWeightTexture", data, i)); };
    // With no weight textures stored, index 0 falls back to white and other indices, negative ones
    // included, to clear.
    EXPECT_EQ(texture(0), builtins.white);
    EXPECT_EQ(texture(1), builtins.clear);
    EXPECT_EQ(texture(-1), builtins.clear);
    // The list holds instance ids, not pointers; the lookup turns the id back into the texture.
    // Once an entry exists, index 0 returns it instead of the white fallback.
    LabeledArray_PushBack(data->layers.weightTextures, builtins.red->instanceId);
    EXPECT_EQ(texture(0), builtins.red);
    EXPECT_EQ(texture(1), builtins.clear) << "the index equal to the count";
}

TEST_F(GridPartCallsTest, TheScatterGridItsModeAndItsValues) {
    // Four patches per side with 16 cells each give a side of 4 * 16 = 64 cells and 4 * 4 = 16
    // patches.
    Call<void>("GridData_SetScatterResolution", data, int32_t{4}, int32_t{16});
    EXPECT_EQ(Call<int32_t>("GridData_GetScatterResolution", data), 64);
    EXPECT_EQ(Call<int32_t>("GridData_GetScatterPatchCount", data), 4);
    EXPECT_EQ(data->scatter.patches.count, 16u);
    EXPECT_EQ(Call<int32_t>("GridData_GetScatterValueLimit", data), 255);
    // Counts the stored form reads as 0 (outside 0..4097) store nothing and
    // allocate nothing: 46340 would ask for two billion patches.
    for (const int32_t bad : {-1, 4098, 46340, 46341, INT32_MAX})
        EXPECT_EQ(RaisedClass("GridData_SetScatterResolution", data, bad, int32_t{2}), "System.ArgumentException")
            << bad;
    // Both numbers of the last accepted call survive the refusals. The list above includes 46341
    // because its square, 2147488281, is the first to exceed INT32_MAX.
    EXPECT_EQ(data->scatter.patchCount, 4);
    EXPECT_EQ(data->scatter.resolutionPerPatch, 16);

    // The counter is compared with a remembered value, because the resolution call above may
    // already have raised it.
    const uint32_t rebuilds = data->scatter.rebuilds;
    Call<void>("GridData_SetScatterMode", data, int32_t{0});
    EXPECT_EQ(data->scatter.rebuilds, rebuilds) << "the same mode";
    // A real mode change rebuilds once and also moves the value limit from 255 to 16, which the
    // clamping below relies on.
    Call<void>("GridData_SetScatterMode", data, int32_t{2});
    EXPECT_EQ(data->scatter.rebuilds, rebuilds + 1);
    EXPECT_EQ(Call<int32_t>("GridData_GetScatterValueLimit", data), 16);

    std::vector<int32_t> values = {3, 0, 40, 7};
    // The arguments after the data object are x, y, width, height and layer. The 40 is over the
    // limit of 16 in this mode, so the stored values are 3, 0, 16 and 7.
    Call<void>("GridData_SetLayerValuesRegion", data, int32_t{10}, int32_t{20}, int32_t{2}, int32_t{2}, int32_t{1},
               ScriptArraySpan{values.data(), 4});
    ScriptObject* region = runtime->Keep(Call<ScriptObject*>("GridData_GetLayerValuesRegion", data, int32_t{10},
                                                             int32_t{20}, int32_t{2}, int32_t{2}, int32_t{1}));
    const int32_t* read = reinterpret_cast<const int32_t*>(ScriptArray_Data(region));
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[2], 16) << "clamped to the value limit";
    // Column 63 is the last of 64, so a width of 2 reaches one column too far.
    EXPECT_EQ(RaisedClass<ScriptObject*>("GridData_GetLayerValuesRegion", data, int32_t{63}, int32_t{0}, int32_t{2},
                                         int32_t{1}, int32_t{0}),
              "System.ArgumentException");

    // The buffer has room for one value on purpose: three have to come back, which forces the call
    // to hand over storage of its own.
    std::vector<int32_t> listed(1, -1);
    BindingArrayOut out{listed.data(), 1, 0, 0};
    Call<void>("GridData_GetLayerValuesList", data, int32_t{0}, int32_t{0}, int32_t{64}, int32_t{64}, &out);
    // The stored zero is not listed, which leaves 3, 16 and 7.
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(out.status, 3) << "the owned values handed over";
    ASSERT_NE(out.data, nullptr);
    const auto* blob = static_cast<LabeledBlob*>(out.data);
    EXPECT_EQ(static_cast<const int32_t*>(blob->data)[1], 16);
    // With status 3 the storage belongs to the caller, who must release it. The vector still owns
    // its own buffer, which the out record no longer points to.
    LabeledBlob_Release(const_cast<LabeledBlob*>(blob));

    GridScatterHit hits[4] = {};
    BindingArrayOut hitOut{hits, 4, 0, 0};
    GridScatterQueryResult result{};
    // The total is 3 + 16 + 7 = 26, although just two cells count as matches: the total takes in
    // more of the region than the hit list does.
    Call<void>("GridData_QueryScatterWithList", data, int32_t{10}, int32_t{20}, int32_t{1}, 1.0f, &result, &hitOut);
    EXPECT_EQ(result.matches, 2);
    EXPECT_EQ(result.total, 26);
    EXPECT_EQ(hitOut.length, 2);
    EXPECT_EQ(hits[1].value, 16);

    {
        // The block ends this capture before the next one starts, so that each sees one report of
        // its own.
        LogCapture log;
        // The prototype list is still empty, so index 0 is out of range. This call reports a log
        // line and returns 0 where the region calls raise an exception.
        EXPECT_EQ(Call<float>("GridData_GetScatterPrototypeValue", data, int32_t{0}), 0.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kScatterPrototypeIndexLine);
    }
    // Making room does not change the count. The slot is initialised before the count is raised,
    // so the list does not expose an unset record.
    LabeledArray_Realloc288(&data->scatter.prototypes, 1);
    ScatterPrototype_InitDefault(&data->scatter.prototypes.data[0]);
    data->scatter.prototypes.count = 1;
    EXPECT_EQ(Call<float>("GridData_GetScatterPrototypeValue", data, int32_t{0}), 1.0f);
    // Writing the field directly skips the work of the mode call. The index is valid now, so the 0
    // and the different log line come from the mode alone.
    data->scatter.mode = 1;
    LogCapture log;
    EXPECT_EQ(Call<float>("GridData_GetScatterPrototypeValue", data, int32_t{0}), 0.0f);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, kScatterPrototypeModeLine);
}

TEST_F(GridPartCallsTest, PlacedInstancesKeepTheirPrototypeAndPosition) {
    std::vector<PlacedInstance> list = {Instance(1, 0, 10), Instance(2, 0, 20), Instance(3, 1, 30)};
    // Zeroed first, so that the value 2 checked below is exactly what this call raises.
    data->changeFlags = 0;
    Call<void>("GridData_SetPlacedInstances", data, ScriptArraySpan{list.data(), 3}, uint8_t{4});
    EXPECT_EQ(data->instances.instances.count, 3u);
    EXPECT_EQ(data->instances.rebuilds, 1u);
    EXPECT_EQ(data->changeFlags, 2u);

    PlacedInstance read{};
    Call<void>("GridData_GetPlacedInstance", data, int32_t{2}, &read);
    EXPECT_EQ(std::memcmp(&read, &list[2], sizeof read), 0);
    // The two indices just outside the valid range 0 to 2.
    for (const int32_t bad : {-1, 3})
        EXPECT_EQ(RaisedClass("GridData_GetPlacedInstance", data, bad, &read), "System.IndexOutOfRangeException")
            << bad;

    // An instance may be replaced only by one with the same position and prototype index. One
    // changed coordinate is enough for a refusal.
    PlacedInstance moved = list[2];
    moved.position[1] = 0.5f;
    EXPECT_EQ(RaisedClass("GridData_SetPlacedInstance", data, int32_t{2}, &moved), "System.ArgumentException");
    PlacedInstance other = list[2];
    other.prototypeIndex = 0;
    EXPECT_EQ(RaisedClass("GridData_SetPlacedInstance", data, int32_t{2}, &other), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("GridData_SetPlacedInstance", data, int32_t{3}, &list[0]), "System.IndexOutOfRangeException");
    // The refused writes left the stored record as it was.
    EXPECT_EQ(data->instances.instances.data[2].values[0], 30u);
    // Position and prototype match the stored record, so this write is accepted, and its index is
    // remembered as the last one changed.
    PlacedInstance recoloured = list[2];
    recoloured.values[0] = 99;
    Call<void>("GridData_SetPlacedInstance", data, int32_t{2}, &recoloured);
    EXPECT_EQ(data->instances.instances.data[2].values[0], 99u);
    EXPECT_EQ(data->lastInstanceChanged, 2);

    // The list lent to a buffer that already is its storage: the length only.
    BindingArrayOut same{data->instances.instances.data, 2, 0, -1};
    Call<void>("GridData_GetPlacedInstances", data, &same);
    // The length reports the three instances held, though the record claimed room for two.
    EXPECT_EQ(same.length, 3);
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(same.size, -1);
    PlacedInstance copies[3] = {};
    // Room for exactly three, so the instances are copied into the caller's array.
    BindingArrayOut copyOut{copies, 3, 0, 0};
    Call<void>("GridData_GetPlacedInstances", data, &copyOut);
    EXPECT_EQ(copies[1].values[0], 20u);

    // The point is x and z of the second instance. The nearest others, at (1, -1) and (3, -3), are
    // about 1.41 away, far outside the radius of 0.1, so the result is 1.
    const float point[2] = {2, -2};
    EXPECT_EQ(Call<int32_t>("GridData_InstancesOperation", data, point, 0.1f, int32_t{0}), 1);
    // With -1 the result covers both prototypes: two instances of prototype 0 and one of prototype
    // 1.
    EXPECT_EQ(Call<int32_t>("GridData_InstancesOperation2", data, int32_t{-1}), 3);
    data->instances.checkPending = 1;
    Call<void>("GridData_ClearCheckPending", data);
    EXPECT_EQ(data->instances.checkPending, 0);
    LogCapture log;
    Call<void>("GridData_RetiredOperation", data);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, kGridRetiredOperationLine);
}

TEST_F(GridPartCallsTest, LayerObjectsComeAndGoAsWrappers) {
    ScriptObject* a = runtime->Keep(static_cast<ScriptObject*>(host->newObject("SurfaceLayer")));
    Call<void>("SurfaceLayer_Create", a);
    // The second slot is left null on purpose; it must be stored as id 0 and come back as null,
    // keeping its place in the list.
    ScriptObject* array = runtime->Keep(runtime->NewArray(runtime->engineObjectClass(), 2));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), a);
    Call<void>("GridData_SetLayerObjects", data, array);
    ASSERT_EQ(data->layers.layerObjects.count, 2u);
    EXPECT_EQ(data->layers.layerObjects.data[0], ManagedWrapper_ToInstanceId(a));
    EXPECT_EQ(data->layers.layerObjects.data[1], 0);
    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("GridData_GetLayerObjects", data));
    ASSERT_EQ(ScriptArray_RawLength(back), 2);
    // The very same wrapper comes back, not a second one for the same native object.
    EXPECT_EQ(*ScriptArray_ReferenceSlot(back, 0), a);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(back, 1), nullptr);
    // The slot store itself accepts a string, so the binding has to check the elements. It refuses
    // the whole array, although slot 0 still holds a valid layer.
    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("layer"));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), text);
    EXPECT_EQ(RaisedClass("GridData_SetLayerObjects", data, array), "System.ArgumentException");
    EXPECT_EQ(data->layers.layerObjects.data[1], 0) << "unchanged";
}

TEST_F(GridPartCallsTest, ACheckIsPendingWhileAPrototypeIsScaled) {
    ScriptObject* tree = runtime->Keep(NewEntity(u"tree"));
    // No object was created for this id, so the check has to pass over an entry that does not
    // resolve and go on to the next.
    LabeledArray_PushBack(data->instances.prototypes, InstancePrototype{-99998, 1.0f, 0});
    LabeledArray_PushBack(data->instances.prototypes, InstancePrototype{ManagedWrapper_ToInstanceId(tree), 1.0f, 0});
    // The stored flag alone is not enough: the call answers true only if a prototype also has a
    // scale other than one.
    data->instances.checkPending = 1;
    EXPECT_FALSE(Call<bool>("GridData_CheckPending", data)) << "unit scale";
    ScriptObject* transform = Call<ScriptObject*>("GameEntity_GetTransform", tree);
    // A single axis that differs from 1 is enough.
    const float wanted[3] = {2, 1, 1};
    Call<void>("Transform_SetLocalScale", transform, wanted);
    EXPECT_TRUE(Call<bool>("GridData_CheckPending", data));
    data->instances.checkPending = 0;
    EXPECT_FALSE(Call<bool>("GridData_CheckPending", data)) << "nothing pending";
}

TEST_F(GridPartCallsTest, ListedObjectsComeBackAsTheirWrappers) {
    const BuiltinTextureSet& builtins = BuiltinTextures_Get();
    LabeledArray_PushBack(data->objects, static_cast<EngineObject*>(builtins.white));
    // A null entry keeps its position in the returned array, so indices match the native list.
    LabeledArray_PushBack(data->objects, static_cast<EngineObject*>(nullptr));
    ScriptObject* listed = runtime->Keep(Call<ScriptObject*>("GridData_GetListedObjects", data));
    ASSERT_EQ(ScriptArray_RawLength(listed), 2);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(listed, 0)), builtins.white);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(listed, 1), nullptr);
}

TEST_F(GridPartCallsTest, TheScatterResourceValueIsItsVariantsUpToTheLimit) {
    EXPECT_EQ(Call<int32_t>("GridData_GetScatterResourceValue", data), 0) << "no resource";
    // The grid only borrows this pointer to a local object, so it must be reset before the test
    // body ends; the grid itself lives on in the fixture.
    GridScatterResource resource(kGridDataLabel);
    data->scatter.resource = &resource;
    // Each row is count, limit and expected value. The result is the smaller of the first two but
    // not below 0: (5, 3) gives 3, (2, 8) gives 2, and a negative number on either side gives 0.
    const std::array<std::array<int32_t, 3>, 4> cases = {{{5, 3, 3}, {2, 8, 2}, {-2, 4, 0}, {6, -1, 0}}};
    for (const auto& [count, limit, value] : cases) {
        resource.variantCount = count;
        resource.variantLimit = limit;
        EXPECT_EQ(Call<int32_t>("GridData_GetScatterResourceValue", data), value) << count << " " << limit;
    }
    data->scatter.resource = nullptr;
}

}  // namespace
}  // namespace orrery

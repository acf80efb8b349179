// A grid data object's prototype and layer lists as scripts read and
// replace them on a started library: whole managed arrays of managed record
// objects, converted element by element from and to the native records.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bindings/components/grid/grid_record_list_bindings.h"
#include "components/grid/grid_data.h"
#include "library/grid_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Defines the managed record classes the list bindings work with and offers helpers to build
// objects and arrays of them. The field order given here has to agree with the native Script
// structs, because tests reach the fields through a plain pointer cast.
class GridRecordListCallsTest : public GridDataCallTest {
protected:
    void SetUp() override {
        // The base step has to run first: the classes below are defined on the runtime it
        // prepares.
        GridDataCallTest::SetUp();
        ScriptClass* object = runtime->objectClass();
        ScriptClass* wrapper = runtime->engineObjectClass();
        ScriptClass* single = runtime->singleClass();
        ScriptClass* int32 = runtime->int32Class();
        instanceClass = runtime->DefineClass("Orrery", "Orrery", kInstancePrototypeClassName, object);
        // One reference, one float and one integer, in the order of prototype, floatParameter and
        // intParameter in the native struct.
        runtime->AddField(instanceClass, "prototype", wrapper);
        runtime->AddField(instanceClass, "weight", single);
        runtime->AddField(instanceClass, "limit", int32);
        layerClass = runtime->DefineClass("Orrery", "Orrery", kLayerDescClassName, object);
        // Two references come first, then four floats for the tiling, four integers and a last
        // float. Swapping two groups would make the casts read the wrong bytes.
        runtime->AddField(layerClass, "a", wrapper);
        runtime->AddField(layerClass, "b", wrapper);
        for (const char* name : {"t0", "t1", "t2", "t3"}) runtime->AddField(layerClass, name, single);
        for (const char* name : {"v0", "v1", "v2", "v3"}) runtime->AddField(layerClass, name, int32);
        runtime->AddField(layerClass, "value", single);
        scatterClass = runtime->DefineClass("Orrery", "Orrery", kScatterPrototypeClassName, object);
        runtime->AddField(scatterClass, "a", wrapper);
        runtime->AddField(scatterClass, "b", wrapper);
        // These 23 slots of four bytes only reserve space; several of them hold floats, such as
        // the colours, which start right after the two references.
        for (int i = 0; i < 23; ++i) runtime->AddField(scatterClass, "w" + std::to_string(i), int32);
    }
    ScriptObject* New(ScriptClass* klass) { return runtime->Keep(runtime->NewObject(klass)); }
    // The array's class and the classes of its elements are chosen separately, which lets a test
    // mix elements in one array. A null element stays a null slot.
    ScriptObject* Array(ScriptClass* klass, const std::vector<ScriptObject*>& elements) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(klass, static_cast<uint32_t>(elements.size())));
        for (size_t i = 0; i < elements.size(); ++i) ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), elements[i]);
        return array;
    }
    // The cast is unchecked: the caller must name the struct that matches the object's class.
    template <class Fields>
    static Fields* FieldsOf(ScriptObject* object) {
        return static_cast<Fields*>(ScriptObject_FirstField(object));
    }

    ScriptClass* instanceClass = nullptr;
    ScriptClass* layerClass = nullptr;
    ScriptClass* scatterClass = nullptr;
};

TEST_F(GridRecordListCallsTest, ScatterPrototypesCarryTheirColoursBeforeVectorCAndComeBackUnchanged) {
    // Puts one default record in place without the binding, so the rebuild counter checked at the
    // end has not been touched by a set call.
    LabeledArray_Realloc288(&data->scatter.prototypes, 1);
    ScatterPrototype_InitDefault(&data->scatter.prototypes.data[0]);
    data->scatter.prototypes.count = 1;
    // A copy, not a reference, because the set call below rewrites this very slot.
    const ScatterPrototype before = data->scatter.prototypes.data[0];

    ScriptObject* array = runtime->Keep(Call<ScriptObject*>("GridData_GetScatterPrototypes", data));
    ASSERT_EQ(ScriptArray_RawLength(array), 1);
    ScriptObject* element = *ScriptArray_ReferenceSlot(array, 0);
    const auto* value = FieldsOf<ScriptScatterPrototype>(element);
    const float colourA[4] = {0.2627451f, 0.9764706f, 0.16470589f, 1.0f};
    const float colourB[4] = {205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    const float vectorC[4] = {1, 2, 1, 2};
    // Byte offsets are checked instead of fields to pin the layout: two 8-byte references fill
    // bytes 0 to 15, then come three blocks of 16 bytes at 16, 32 and 48.
    const auto* bytes = reinterpret_cast<const uint8_t*>(value);
    EXPECT_EQ(std::memcmp(bytes + 16, colourA, 16), 0);
    EXPECT_EQ(std::memcmp(bytes + 32, colourB, 16), 0);
    EXPECT_EQ(std::memcmp(bytes + 48, vectorC, 16), 0);
    EXPECT_EQ(value->n2, 2);
    EXPECT_EQ(value->f5, 0.33f);

    data->changeFlags = 0;
    // The array just read is passed back unmodified, so a difference afterwards would come from
    // the conversion in one direction or the other.
    Call<void>("GridData_SetScatterPrototypes", data, array);
    ASSERT_EQ(data->scatter.prototypes.count, 1u);
    const ScatterPrototype& after = data->scatter.prototypes.data[0];
    // The comparison stops at list1; from there on, selected members are checked one by one.
    EXPECT_EQ(std::memcmp(&after, &before, offsetof(ScatterPrototype, list1)), 0) << "the script-visible block";
    EXPECT_EQ(std::memcmp(after.extentP, before.extentP, 24), 0);
    EXPECT_EQ(after.list1.label, kScatterListLabel);
    // Flag 8 marks a change of scatter prototypes, and the whole list costs one rebuild.
    EXPECT_EQ(data->changeFlags, 8u);
    EXPECT_EQ(data->scatter.rebuilds, 1u);
}

TEST_F(GridRecordListCallsTest, AShorterScatterListRemovesTheDifferenceFirst) {
    std::vector<ScriptObject*> three;
    for (int i = 0; i < 3; ++i) {
        ScriptObject* object = New(scatterClass);
        // The numbers 10, 11 and 12 tell the records apart after the list is replaced.
        FieldsOf<ScriptScatterPrototype>(object)->n1 = 10 + i;
        three.push_back(object);
    }
    Call<void>("GridData_SetScatterPrototypes", data, Array(scatterClass, three));
    ASSERT_EQ(data->scatter.prototypes.count, 3u);
    EXPECT_EQ(data->scatter.prototypes.data[2].n1, 12);
    // The counter is global and may already have counted removals, so the checks are relative to
    // this value.
    const uint32_t removals = g_gridScatterPrototypeRemovals;
    // Going from three to one removes two records. The one left is then filled from the new array,
    // so it holds 11, the middle object, and not the 10 that was first before.
    Call<void>("GridData_SetScatterPrototypes", data, Array(scatterClass, {three[1]}));
    EXPECT_EQ(g_gridScatterPrototypeRemovals, removals + 2);
    ASSERT_EQ(data->scatter.prototypes.count, 1u);
    EXPECT_EQ(data->scatter.prototypes.data[0].n1, 11);
    Call<void>("GridData_SetScatterPrototypes", data, Array(scatterClass, three));
    EXPECT_EQ(g_gridScatterPrototypeRemovals, removals + 2) << "a longer list removes nothing";
    // A null array acts as an empty one: the three records go, which brings the removals to 2 + 3
    // = 5.
    Call<void>("GridData_SetScatterPrototypes", data, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(data->scatter.prototypes.count, 0u);
    EXPECT_EQ(g_gridScatterPrototypeRemovals, removals + 5);
}

TEST_F(GridRecordListCallsTest, InstancePrototypesFromObjectsWithAndWithoutAPrototype) {
    ScriptObject* prototype = runtime->Keep(NewEntity(u"tree"));
    // This object's prototype reference stays null and must be stored as id 0.
    ScriptObject* plain = New(instanceClass);
    FieldsOf<ScriptInstancePrototype>(plain)->floatParameter = 0.5f;
    FieldsOf<ScriptInstancePrototype>(plain)->intParameter = 7;
    ScriptObject* linked = New(instanceClass);
    ScriptSlot_Store(&FieldsOf<ScriptInstancePrototype>(linked)->prototype, prototype);
    // The null element in the middle still takes an entry, so the linked object lands at index 2.
    Call<void>("GridData_SetInstancePrototypes", data, Array(instanceClass, {plain, nullptr, linked}));
    // A reference to the live list, so the later checks see what the following calls do to it.
    const LabeledArray<InstancePrototype>& list = data->instances.prototypes;
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list.data[0].prototypeId, 0);
    EXPECT_EQ(list.data[0].floatParameter, 0.5f);
    EXPECT_EQ(list.data[0].intParameter, 7);
    // A null element keeps the defaults.
    EXPECT_EQ(list.data[1].floatParameter, 1.0f);
    EXPECT_EQ(list.data[1].intParameter, INT32_MAX);
    EXPECT_EQ(list.data[2].prototypeId, ManagedWrapper_ToInstanceId(prototype));
    // Replacing the prototypes raises the pending flag that GridData_CheckPending looks at.
    EXPECT_EQ(data->instances.checkPending, 1);

    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("GridData_GetInstancePrototypes", data));
    ASSERT_EQ(ScriptArray_RawLength(back), 3);
    // The stored id leads back to the same wrapper that was set.
    EXPECT_EQ(FieldsOf<ScriptInstancePrototype>(*ScriptArray_ReferenceSlot(back, 2))->prototype, prototype);
    EXPECT_EQ(FieldsOf<ScriptInstancePrototype>(*ScriptArray_ReferenceSlot(back, 0))->intParameter, 7);

    // An element of another class raises and leaves the list alone.
    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("tree"));
    // The array is of the base object class so that it can hold both elements. The valid one comes
    // first, yet the count stays at 3, so nothing is applied before the bad element is found.
    EXPECT_EQ(RaisedClass("GridData_SetInstancePrototypes", data, Array(runtime->objectClass(), {plain, text})),
              "System.ArgumentException");
    EXPECT_EQ(list.count, 3u);
    Call<void>("GridData_SetInstancePrototypes", data, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(list.count, 0u);
}

TEST_F(GridRecordListCallsTest, LayerDescriptionsRoundTripAndNullElementsKeepTheirDefaults) {
    // An entity can take the place of a texture here: the record stores just the instance id of
    // the wrapped object.
    ScriptObject* texture = runtime->Keep(NewEntity(u"texture"));
    ScriptObject* layer = New(layerClass);
    auto* fields = FieldsOf<ScriptLayerDesc>(layer);
    ScriptSlot_Store(&fields->objectB, texture);
    const float tiling[4] = {2, 3, 4, 5};
    std::memcpy(fields->tiling, tiling, 16);
    fields->values[3] = 99;
    fields->floatValue = 0.75f;
    // The null element comes first, which shows that the defaults at index 0 and the converted
    // values at index 1 do not mix.
    Call<void>("GridData_SetLayerDescs", data, Array(layerClass, {nullptr, layer}));
    const LabeledArray<LayerDesc>& descs = data->layers.descs;
    ASSERT_EQ(descs.count, 2u);
    EXPECT_EQ(std::memcmp(&descs.data[0], &kLayerDescDefault, sizeof(LayerDesc)), 0);
    // Reference objectA was not set, so it is stored as id 0 and reads back as null below.
    EXPECT_EQ(descs.data[1].objectAId, 0);
    EXPECT_EQ(descs.data[1].objectBId, ManagedWrapper_ToInstanceId(texture));
    EXPECT_EQ(descs.data[1].values[3], 99u);

    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("GridData_GetLayerDescs", data));
    ASSERT_EQ(ScriptArray_RawLength(back), 2);
    const auto* read = FieldsOf<ScriptLayerDesc>(*ScriptArray_ReferenceSlot(back, 1));
    EXPECT_EQ(read->objectA, nullptr);
    EXPECT_EQ(read->objectB, texture);
    EXPECT_EQ(std::memcmp(read->tiling, tiling, 16), 0);
    EXPECT_EQ(read->floatValue, 0.75f);
    // The element that went in as null comes back as a real record filled with the defaults, here
    // a tiling of 15.
    EXPECT_EQ(FieldsOf<ScriptLayerDesc>(*ScriptArray_ReferenceSlot(back, 0))->tiling[0], 15.0f);
}

}  // namespace
}  // namespace orrery

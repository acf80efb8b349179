// Transform access arrays as scripts drive them on a started library:
// growth, filling from wrappers, accesses and ids, unsigned index checks,
// replacement and removal.
#include <gtest/gtest.h>

#include <string>

#include "library/script_call_test_support.h"
#include "math/transform_access_array.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Drives transform access arrays through their script entry points and compares the results with
// the array's count, capacity and entries. Elements go in as accesses, components, ids or a whole
// managed array, and come back as the same wrapper objects. Valid indices run from 0 up to the
// count, not the capacity, and what cannot be resolved is kept as an empty element. The array is
// created and destroyed by each test; it does not keep the transforms in it alive.
class AccessArrayCallsTest : public ScriptCallTest {
protected:
    ScriptObject* Entity(const char16_t* name) { return NewEntity(name); }
    ScriptObject* Transform(const char16_t* name) {
        return Call<ScriptObject*>("GameEntity_GetTransform", Entity(name));
    }
    // The cast is unchecked, so this must be given a live transform.
    static TransformAccess AccessOf(ScriptObject* transform) {
        return TransformComponent_Access(static_cast<TransformComponent*>(ManagedToNativeObject(transform)));
    }
    TransformAccessArray* Create(int32_t capacity) {
        return Call<TransformAccessArray*>("TransformAccessArray_Create", capacity, int32_t{-1});
    }
};

TEST_F(AccessArrayCallsTest, AddingGrowsToTwiceTheCountAndTwo) {
    TransformAccessArray* array = Create(0);
    EXPECT_EQ(array->capacity, 0u);
    // A new array is already marked for rebuilding, even while it is empty; Update clears the
    // mark.
    EXPECT_EQ(array->needsRebuild, 1);
    ScriptObject* a = Transform(u"a");
    ScriptObject* b = Transform(u"b");
    const TransformAccess accessA = AccessOf(a);
    const TransformAccess accessB = AccessOf(b);
    Call<void>("TransformAccessArray_AddAccess", array, &accessA);
    // Growth happens only when the array is full, to twice the count plus two: 2 * 0 + 2 = 2 here,
    // and 2 * 2 + 2 = 6 at the third element.
    EXPECT_EQ(array->capacity, 2u);
    Call<void>("TransformAccessArray_AddAccess", array, &accessB);
    EXPECT_EQ(array->capacity, 2u);
    // The same transform goes in a second time: duplicates are stored as separate elements.
    Call<void>("TransformAccessArray_AddComponent", array, a);
    EXPECT_EQ(array->capacity, 6u);
    EXPECT_EQ(array->count, 3u);
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{1}), b);
    EXPECT_EQ(Call<TransformHandle*>("TransformAccessArray_GetEntries", array)[2].tree,
              static_cast<TransformComponent*>(ManagedToNativeObject(a))->transform.tree);

    // 3 is the count itself, 5 is past the count but within the capacity of 6, and 0xFFFFFFFF is
    // what -1 becomes as an unsigned index.
    for (uint32_t index : {3u, 5u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(RaisedClass<ScriptObject*>("TransformAccessArray_Get", array, index),
                  "System.IndexOutOfRangeException");
    }
    EXPECT_NE(Raised("TransformAccessArray_Get", array, uint32_t{5}).find("5 is out of range of 3"),
              std::string::npos);
    Call<void>("TransformAccessArray_Destroy", array);
    Call<void>("TransformAccessArray_Destroy", static_cast<TransformAccessArray*>(nullptr));
}

TEST_F(AccessArrayCallsTest, InvalidAccessesAndUnknownIdsAddEmptyElements) {
    TransformAccessArray* array = Create(4);
    const TransformAccess none{};
    // The id belongs to a live object that is no transform, so finding an object is not enough for
    // AddById.
    ScriptObject* entity = Entity(u"notATransform");
    const auto entityId = static_cast<uint32_t>(ManagedToNativeObject(entity)->instanceId);
    {
        // The capture has its own scope, so only the two calls inside it are counted.
        LogCapture capture;
        Call<void>("TransformAccessArray_AddAccess", array, &none);
        Call<void>("TransformAccessArray_AddById", array, &entityId);
        ASSERT_EQ(capture.Count(), 2u);
        EXPECT_EQ(capture.Entries()[0].line, 544);
        EXPECT_EQ(capture.Entries()[0].kind, 0x200);
        EXPECT_EQ(capture.Entries()[1].line, 228);
    }
    // Both failed adds still take a place, so the next element lands at index 2, matching its add
    // call.
    EXPECT_EQ(array->count, 2u);
    EXPECT_EQ(array->entries[0].tree, nullptr);
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{0}), nullptr);
    // The output starts with junk, so the null and the 0 below must have been written by the call.
    TransformAccess out{reinterpret_cast<TransformHandle*>(8), 9};
    Call<void>("TransformAccessArray_GetAccess", array, uint32_t{1}, &out);
    EXPECT_EQ(out.node, nullptr);
    EXPECT_EQ(out.instanceId, 0u);

    // By id of a transform, then replaced by another.
    ScriptObject* t = Transform(u"t");
    ScriptObject* u = Transform(u"u");
    const auto id = static_cast<uint32_t>(ManagedToNativeObject(t)->instanceId);
    Call<void>("TransformAccessArray_AddById", array, &id);
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{2}), t);
    const TransformAccess accessU = AccessOf(u);
    Call<void>("TransformAccessArray_Set", array, uint32_t{0}, &accessU);
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{0}), u);
    Call<void>("TransformAccessArray_GetAccess", array, uint32_t{0}, &out);
    EXPECT_EQ(out.node, accessU.node);
    // Index 3 equals the count: Set replaces an element and never appends one.
    EXPECT_EQ(RaisedClass("TransformAccessArray_Set", array, uint32_t{3}, &accessU),
              "System.IndexOutOfRangeException");

    // A destroyed component reads as empty; its tree is not followed.
    Call<void>("Object_DestroyImmediate", Call<ScriptObject*>("Component_GetOwner", t));
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{2}), nullptr);
    Call<void>("TransformAccessArray_Destroy", array);
}

TEST_F(AccessArrayCallsTest, SetTransformsChecksEveryElementFirstAndRemovalsKeepOrMoveTheRest) {
    TransformAccessArray* array = Create(0);
    ScriptObject* ts[4] = {Transform(u"a"), Transform(u"b"), Transform(u"c"), Transform(u"d")};
    ScriptObject* managed = nullptr;
    // An array of the plain object class accepts any object, which lets a wrong element be put in
    // later.
    ScriptSlot_Store(&managed, runtime->NewArray(runtime->objectClass(), 4));
    for (uint32_t i = 0; i < 4; ++i) ScriptSlot_Store(ScriptArray_ReferenceSlot(managed, i), ts[i]);
    Call<void>("TransformAccessArray_SetTransforms", array, managed);
    ASSERT_EQ(array->count, 4u);

    // RemoveAt closes the gap and keeps the order: a b c d becomes a c d.
    Call<void>("TransformAccessArray_RemoveAt", array, uint32_t{1});  // a c d
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{1}), ts[2]);
    // IndexOp moves the last element into the freed place: a c d becomes d c.
    Call<void>("TransformAccessArray_IndexOp", array, uint32_t{0});  // d c
    EXPECT_EQ(array->count, 2u);
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{0}), ts[3]);
    EXPECT_EQ(Call<ScriptObject*>("TransformAccessArray_Get", array, uint32_t{1}), ts[2]);
    EXPECT_EQ(RaisedClass("TransformAccessArray_RemoveAt", array, uint32_t{2}), "System.IndexOutOfRangeException");

    // A wrong element stops before anything is stored.
    ScriptSlot_Store(ScriptArray_ReferenceSlot(managed, 2), Call<ScriptObject*>("Component_GetOwner", ts[0]));
    // Elements 0 and 1 are valid and only element 2 is an entity, so a check made while storing
    // would already have changed the array.
    EXPECT_EQ(RaisedClass("TransformAccessArray_SetTransforms", array, managed), "System.ArgumentException");
    EXPECT_EQ(array->count, 2u);
    // A null array is accepted and empties the list.
    Call<void>("TransformAccessArray_SetTransforms", array, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(array->count, 0u);

    // The output fence starts with a job that is not null, so an empty array has to write null
    // into it.
    JobFence dependency{}, out{reinterpret_cast<void*>(1), 1, 0};
    Call<void>("TransformAccessArray_Update", array, &dependency, &out);
    EXPECT_EQ(out.job, nullptr);
    EXPECT_EQ(array->needsRebuild, 0);
    Call<void>("TransformAccessArray_Destroy", array);
}

}  // namespace
}  // namespace orrery

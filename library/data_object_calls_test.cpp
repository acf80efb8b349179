// Script-created data objects as scripts reach them on a started library:
// plain and shared data objects bound to their wrappers, the shared block
// copied before a write and its listeners told of float changes, arrays in
// and out, and the flag object refusing changes while it is protected.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "objects/shared_data_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Checks data objects from both sides, comparing what the script entry points return with the
// native object's own fields. NewShared makes a managed wrapper, has the create call bind a native
// object to it and resolves the wrapper back to that object. Listeners belong to an object and not
// to its block, so a change made through one holder is not reported to those of another. Managed
// lists are read and written by raw offset, which lets a test set the size apart from the items.
// The listener keeps the object of each notification in order of arrival.
class CountingListener : public DataObjectListener {
public:
    void OnChanged(SharedDataObject* object) override { seen.push_back(object); }
    std::vector<SharedDataObject*> seen;
};

class DataObjectCallsTest : public ScriptCallTest {
protected:
    // The native pointer is read back from the wrapper, so every use also exercises the binding.
    // Pass wrapperOut only when the managed side is needed for a comparison.
    SharedDataObject* NewShared(ScriptObject** wrapperOut = nullptr) {
        ScriptObject* wrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("SharedDataObject")));
        Call<void>("SharedDataObject_CreateForWrapper", wrapper);
        if (wrapperOut != nullptr) *wrapperOut = wrapper;
        return static_cast<SharedDataObject*>(ManagedToNativeObject(wrapper));
    }
};

TEST_F(DataObjectCallsTest, WrappersGetNewRegisteredObjects) {
    ScriptObject* plainWrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("PlainDataObject")));
    Call<void>("PlainObject_CreateForWrapper", plainWrapper);
    EngineObject* plain = ManagedToNativeObject(plainWrapper);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Object_Label(plain), kDataObjectLabel);
    EXPECT_LT(plain->instanceId, 0) << "registered with a run-time id";
    ScriptObject* wrapper = nullptr;
    SharedDataObject* shared = NewShared(&wrapper);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Object_ClassIndex(shared), SharedDataObject_Class()->classIndex);

    // With no object set the query answers null. Once one is set it must give back the same
    // wrapper the object was created for, not a second one.
    EXPECT_EQ(Call<ScriptObject*>("EngineQuery_ObjectToWrapper"), nullptr);
    EngineQuery_SetObject(shared);
    EXPECT_EQ(Call<ScriptObject*>("EngineQuery_ObjectToWrapper"), wrapper);
    // The queried object is global state, so it is cleared before the next test.
    EngineQuery_SetObject(nullptr);
}

TEST_F(DataObjectCallsTest, AFloatChangeCopiesASharedBlockAndTellsTheListeners) {
    SharedDataObject* a = NewShared();
    SharedDataObject* b = NewShared();
    // Puts both holders on one block, the state that a write has to break up.
    SharedData_Share(b, a);
    ASSERT_EQ(a->block, b->block);
    CountingListener first, second;
    SharedDataObject_AddListener(a, &first);
    SharedDataObject_AddListener(a, &second);

    // The value is already 0 on a new object, so this write must neither copy the block nor
    // notify.
    Call<void>("SharedDataObject_SetValueX", a, 0.0f);
    EXPECT_EQ(a->block, b->block) << "an unchanged value copies nothing";
    EXPECT_TRUE(first.seen.empty());

    // The copy is made before the write: a reads 2.5 from its new block while b still reads 0 from
    // the old one. Each of the two listeners hears of it once.
    Call<void>("SharedDataObject_SetValueY", a, 2.5f);
    EXPECT_NE(a->block, b->block);
    EXPECT_EQ(Call<float>("SharedDataObject_GetValueY", a), 2.5f);
    EXPECT_EQ(Call<float>("SharedDataObject_GetValueY", b), 0.0f) << "the other holder keeps the old block";
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 1u);
    EXPECT_EQ(first.seen[0], a);
    Call<void>("SharedDataObject_SetValueZ", b, -1.0f);
    EXPECT_EQ(first.seen.size(), 1u) << "b has no listeners";
}

TEST_F(DataObjectCallsTest, IdsResolveToWrappersAndIdBUpdatesTheEngine) {
    ScriptObject* otherWrapper = nullptr;
    SharedDataObject* o = NewShared();
    SharedDataObject* other = NewShared(&otherWrapper);
    // The setter takes an object but stores only its instance id; the getter turns the id back
    // into the wrapper.
    Call<void>("SharedDataObject_SetIdA", o, static_cast<EngineObject*>(other));
    EXPECT_EQ(o->idA, other->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("SharedDataObject_GetIdA", o), otherWrapper);
    Call<void>("SharedDataObject_SetIdB", o, static_cast<EngineObject*>(other));
    // The id is already the same, so this second call leaves the change counter at 1.
    Call<void>("SharedDataObject_SetIdB", o, static_cast<EngineObject*>(other));
    EXPECT_EQ(o->idBChanges, 1u) << "only a change reaches the engine";
    // Null is stored as id 0, which the getter answers with a null wrapper.
    Call<void>("SharedDataObject_SetIdB", o, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(o->idB, 0);
    EXPECT_EQ(Call<ScriptObject*>("SharedDataObject_GetIdB", o), nullptr);
}

TEST_F(DataObjectCallsTest, ArraysGoInAsArraysAndListsAndComeBackOut) {
    SharedDataObject* o = NewShared();
    uint64_t empty[2] = {};
    // The length goes in as the room offered, here 2, and comes back as the number of elements
    // written, here 0.
    ScriptOutArray none{empty, 2, 0};
    Call<void>("SharedDataObject_GetArrayA", o, &none);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);

    ScriptObject* words = runtime->Keep(runtime->NewArray(runtime->int64Class(), 3));
    // Stores 10, 20 and 30; the later checks for 30 at index 2 and 20 at index 1 rely on these
    // values.
    for (uint64_t i = 0; i < 3; ++i) StandInRuntime::Element<uint64_t>(words, i) = 10 * (i + 1);
    Call<void>("SharedDataObject_SetArrayB", o, words);
    EXPECT_EQ(Call<int32_t>("SharedDataObject_GetCountB", o), 3);
    uint64_t back[3] = {};
    ScriptOutArray out{back, 3, 0};
    Call<void>("SharedDataObject_GetArrayB", o, &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(back[2], 30u);

    ScriptObject* bytes = runtime->Keep(runtime->NewArray(runtime->byteClass(), 5));
    std::memcpy(ScriptArray_Data(bytes), "abcde", 5);
    Call<void>("SharedDataObject_SetArrayC", o, bytes);
    EXPECT_EQ(Call<int32_t>("SharedDataObject_GetCountC", o), 5);
    EXPECT_EQ(Call<uint64_t>("SharedDataObject_Forward", o), 8u) << "3 + 5 elements";
    Call<void>("SharedDataObject_SetArrayC", o, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<int32_t>("SharedDataObject_GetCountC", o), 0) << "a null array is empty";

    // A null list raises, unlike the null array above, which counts as empty.
    EXPECT_EQ(RaisedClass("SharedDataObject_GetArrayBIntoList", o, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");

    // A managed list: items at 16, size at 24, version at 28.
    ScriptClass* listClass = runtime->DefineClass("Orrery", "Orrery", "DataList", runtime->objectClass());
    // The order of these three fields fixes the layout: an eight-byte reference at 16, then two
    // four-byte integers at 24 and 28. Reordering them would make the native side take another
    // field for the size.
    runtime->AddField(listClass, "items", runtime->ArrayClassOf(runtime->int64Class()));
    runtime->AddField(listClass, "size", runtime->int32Class());
    runtime->AddField(listClass, "version", runtime->int32Class());
    ScriptObject* list = runtime->Keep(runtime->NewObject(listClass));
    Call<void>("SharedDataObject_GetArrayBIntoList", o, list);
    // Offsets count from the start of the managed object, so its header is included.
    auto field = [&](size_t offset) { return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + offset); };
    EXPECT_EQ(field(kManagedListSizeOffset), 3);
    // A changed version is how a .NET list tells a running enumeration that its contents moved.
    EXPECT_EQ(field(kManagedListVersionOffset), 1);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(StandInRuntime::Element<uint64_t>(items, 1), 20u);

    // The list's size, not its items' length, says how many go in.
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset) = 2;
    // The item array still holds three elements, but with the size set to 2 only two arrive.
    SharedDataObject* other = NewShared();
    Call<void>("SharedDataObject_SetArrayBFromList", other, list);
    EXPECT_EQ(Call<int32_t>("SharedDataObject_GetCountB", other), 2);
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset) = 99;
    // A size of 99 over three items must raise before anything is stored, so the count stays at
    // the 2 from the call before.
    EXPECT_NE(RaisedClass("SharedDataObject_SetArrayBFromList", other, list), "") << "a size past the items";
    EXPECT_EQ(Call<int32_t>("SharedDataObject_GetCountB", other), 2);
}

TEST_F(DataObjectCallsTest, AProtectedObjectRefusesEveryFlagChange) {
    auto* flags = new (MemoryLabel_Allocate(sizeof(ProtectedFlagsObject), 8, kDataObjectLabel, __FILE__, __LINE__))
        ProtectedFlagsObject(kDataObjectLabel);
    Object_RegisterNewInstance(flags);
    // Protection is a single bit in the header word, and each of the four setters has to look at
    // it before it writes.
    flags->headerWord |= kObjectProtectedFlag;
    for (const char* setter :
         {"ProtectedFlags_SetS", "ProtectedFlags_SetT", "ProtectedFlags_SetU", "ProtectedFlags_SetV"}) {
        SCOPED_TRACE(setter);
        EXPECT_EQ(Raised(setter, flags, true), kProtectedObjectMessage);
    }
    // Or-ing the flags shows in one comparison that no setter wrote its value and then raised.
    EXPECT_EQ(flags->flagS | flags->flagT | flags->flagU | flags->flagV, 0);
    // Clears that bit alone and leaves the rest of the header word as it was.
    flags->headerWord &= ~kObjectProtectedFlag;
    Call<void>("ProtectedFlags_SetT", flags, true);
    Call<void>("ProtectedFlags_SetV", flags, true);
    EXPECT_TRUE(Call<bool>("ProtectedFlags_GetT", flags));
    EXPECT_TRUE(Call<bool>("ProtectedFlags_GetV", flags));
    // Only T and V were set, so S still being false shows that the setters do not touch each
    // other's flags.
    EXPECT_FALSE(Call<bool>("ProtectedFlags_GetS", flags));
    // The fixture does not collect this object, so the test destroys it itself.
    Object_DestroyNow(flags);
}

}  // namespace
}  // namespace orrery

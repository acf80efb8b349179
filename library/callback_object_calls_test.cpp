// The callback-backed object, native list and object list entry points as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bindings/objects/callback_object_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/callback_objects.h"
#include "objects/engine_forwarding.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// What the callbacks saw and answer.
struct Calls {
    int starts = 0;
    std::vector<uint32_t> sets;
    // Shared by all the callbacks: 0 means success and anything else failure. It keeps its value
    // between calls, so a test sets it back to 0 before it expects a success.
    int32_t answer = 0;
    uint32_t written = 0;
    std::vector<float> floats;
    VectorPairQuery query{};
    // Storage the fixture owns. A list that points here must never release it.
    uint64_t lent[2] = {5, 6};
    bool lend = false;
};

int32_t Start(CallbackObjectA*, void* context) {
    auto* calls = static_cast<Calls*>(context);
    ++calls->starts;
    return calls->answer;
}
// The value is stored before the answer is returned, so a failing read still leaves something in
// the output. That is what lets a test tell the two getters apart.
int32_t Read(CallbackObjectA*, void* context, uint32_t* value) {
    auto* calls = static_cast<Calls*>(context);
    *value = calls->written;
    return calls->answer;
}
// Records each value that gets this far, failing calls included, so an empty vector proves that a
// value was refused before the callback ran.
int32_t Set(CallbackObjectA*, void* context, uint32_t value) {
    auto* calls = static_cast<Calls*>(context);
    calls->sets.push_back(value);
    return calls->answer;
}
// This callback reports success as true, unlike the others, so the shared answer is inverted: 0
// becomes true.
bool SetFloat(CallbackObjectB*, void* context, float value) {
    static_cast<Calls*>(context)->floats.push_back(value);
    return static_cast<Calls*>(context)->answer == 0;
}
// Copies the whole query, so the test can inspect it after the entry point has returned.
int32_t QueryPair(CallbackObjectB*, void* context, VectorPairQuery* query) {
    static_cast<Calls*>(context)->query = *query;
    return static_cast<Calls*>(context)->answer;
}
int32_t FillList(CallbackObjectB*, void* context, NativeList* list) {
    auto* calls = static_cast<Calls*>(context);
    if (calls->lend) {
        // Turns the list into a view by hand. The low bit of capacityWord marks storage that is
        // not the list's own and the bits above it hold the capacity: 2 * 2 + 1 = 5 is a capacity
        // of 2 with the mark set.
        list->data = calls->lent;
        list->count = 2;
        list->capacityWord = 2 * 2 + 1;
    } else {
        // Pushing makes the list allocate storage of its own, the opposite case to the view above.
        LabeledArray_PushBack(*list, uint64_t{41});
        LabeledArray_PushBack(*list, uint64_t{42});
    }
    return calls->answer;
}

class CallbackObjectCallsTest : public ScriptCallTest {
protected:
    Calls calls;
    // Both getters get the same Read, so any difference between GetValue1 and GetValue2 comes from
    // the entry points and not from the callbacks.
    CallbackObjectA a{&calls, &Start, &Read, &Read, &Set, 0};
    CallbackObjectB b{&calls, &SetFloat, &QueryPair, &FillList, 0};
};

// Walks the binding table itself, so a new row is checked without a change here. Comparing the
// function as well as the name also catches two rows that share a name but not a function.
TEST_F(CallbackObjectCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : CallbackObjectBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(CallbackObjectCallsTest, SetOnlyPowersOfTwoAndMarkChanges) {
    // Each of these has more than one bit set: 3 is binary 11, 6 is 110 and the last is all ones.
    for (uint32_t refused : {3u, 6u, 0xFFFFFFFFu})
        EXPECT_FALSE(Call<bool>("CallbackObjectA_SetValue", &a, refused)) << refused;
    EXPECT_TRUE(calls.sets.empty());
    EXPECT_EQ(a.changed, 0);
    // Zero has no bit set at all, yet it is accepted along with the single-bit values.
    for (uint32_t accepted : {0u, 1u, 8u, 1024u})
        EXPECT_TRUE(Call<bool>("CallbackObjectA_SetValue", &a, accepted)) << accepted;
    EXPECT_EQ(calls.sets, (std::vector<uint32_t>{0, 1, 8, 1024}));
    EXPECT_EQ(a.changed, 1);

    // Cleared by hand so that a later 1 can come only from the calls below. The value 8 was
    // accepted a moment ago, so its refusal now is due to the callback's answer alone, and a
    // failed call must leave the mark at 0.
    a.changed = 0;
    calls.answer = 1;
    EXPECT_FALSE(Call<bool>("CallbackObjectA_SetValue", &a, uint32_t{8}));
    EXPECT_FALSE(Call<bool>("CallbackObjectA_Start", &a));
    EXPECT_EQ(a.changed, 0);
    calls.answer = 0;
    EXPECT_TRUE(Call<bool>("CallbackObjectA_Start", &a));
    EXPECT_EQ(a.changed, 1);
    // For this record a missing callback is an ordinary false or 0, whereas CallbackObjectB raises
    // an error for one.
    a.start = nullptr;
    EXPECT_FALSE(Call<bool>("CallbackObjectA_Start", &a));

    // A failing read: the first getter answers 0, the second what was written.
    calls.written = 5;
    calls.answer = 1;
    EXPECT_EQ(Call<uint32_t>("CallbackObjectA_GetValue1", &a), 0u);
    EXPECT_EQ(Call<uint32_t>("CallbackObjectA_GetValue2", &a), 5u);
    calls.answer = 0;
    EXPECT_EQ(Call<uint32_t>("CallbackObjectA_GetValue1", &a), 5u);
    // The callback would now succeed and write 5, so the 0 shows that the getter supplies its own
    // default when it has nothing to call.
    a.read2 = nullptr;
    EXPECT_EQ(Call<uint32_t>("CallbackObjectA_GetValue2", &a), 0u);
}

TEST_F(CallbackObjectCallsTest, FloatsPairsAndNativeLists) {
    calls.answer = 1;
    EXPECT_FALSE(Call<bool>("CallbackObjectB_SetFloat", &b, 2.5f));
    EXPECT_EQ(Call<float>("CallbackObjectB_GetFloat", &b), 2.5f);  // cached although the callback failed
    const float first[3] = {1, 2, 3}, second[3] = {4, 5, 6};
    // The same arguments fail here and succeed below, so the result follows the callback's answer
    // and not the vectors.
    EXPECT_FALSE(Call<bool>("CallbackObjectB_QueryPair", &b, first, second));
    calls.answer = 0;
    EXPECT_TRUE(Call<bool>("CallbackObjectB_QueryPair", &b, first, second));
    EXPECT_EQ(calls.query.zero, 0);
    EXPECT_EQ(calls.query.second[2], 6);

    auto* list = Call<NativeList*>("CallbackObjectB_CreateList", &b);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->label, kMemoryLabelTemp);
    EXPECT_EQ(Call<int32_t>("NativeList_GetCount", list), 2);
    Call<void>("NativeList_Destroy", list);

    // A failure still returns a list, emptied but not null, so the caller has to destroy it as
    // after a success. The data pointer stays set because the list owns that storage until then.
    calls.answer = 1;  // the callback fails after filling owned storage
    list = Call<NativeList*>("CallbackObjectB_CreateList", &b);
    EXPECT_EQ(list->count, 0u);
    EXPECT_NE(list->data, nullptr);
    Call<void>("NativeList_Destroy", list);
    // A view is detached instead: the pointer is dropped and capacityWord becomes 0 * 2 + 1 = 1,
    // capacity 0 with the mark still set. Destroying the list then has no way to reach the
    // fixture's array.
    calls.lend = true;  // ... or after making the list a view of other storage
    list = Call<NativeList*>("CallbackObjectB_CreateList", &b);
    EXPECT_EQ(list->count, 0u);
    EXPECT_EQ(list->data, nullptr);
    EXPECT_EQ(list->capacityWord, 1u);
    Call<void>("NativeList_Destroy", list);
    Call<void>("NativeList_Destroy", static_cast<NativeList*>(nullptr));
}

// A record without the callback a call needs (a zeroed one among them) is
// the invalid-operation error: nothing is cached and no list is made.
TEST_F(CallbackObjectCallsTest, ACallWhoseCallbackIsMissingIsTheInvalidOperationError) {
    const float first[3] = {1, 2, 3}, second[3] = {4, 5, 6};
    CallbackObjectB none{};
    // A value other than the 2.5 passed below, so that a write to the cache would show.
    none.cachedFloat = 7;
    // Each copy loses one callback and keeps the rest along with the shared context, which ties an
    // error to the one that is missing.
    CallbackObjectB noFloat = b, noPair = b, noList = b;
    noFloat.setFloat = nullptr;
    noPair.queryPair = nullptr;
    noList.fillList = nullptr;
    noFloat.cachedFloat = 7;
    struct Case {
        const char* what;
        std::string raised;
    };
    // The calls run while this array is being initialised, so the cache checks after the loop see
    // the state they left behind.
    const Case cases[] = {
        {"no callbacks: float", RaisedClass<bool>("CallbackObjectB_SetFloat", &none, 2.5f)},
        {"no callbacks: pair", RaisedClass<bool>("CallbackObjectB_QueryPair", &none, first, second)},
        {"no callbacks: list", RaisedClass<NativeList*>("CallbackObjectB_CreateList", &none)},
        {"no float callback", RaisedClass<bool>("CallbackObjectB_SetFloat", &noFloat, 2.5f)},
        {"no pair callback", RaisedClass<bool>("CallbackObjectB_QueryPair", &noPair, first, second)},
        {"no list callback", RaisedClass<NativeList*>("CallbackObjectB_CreateList", &noList)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.raised, "System.InvalidOperationException") << c.what;
    // The missing callback is noticed before the cache is written. A callback that is present but
    // fails does leave the new float cached.
    EXPECT_EQ(none.cachedFloat, 7);
    EXPECT_EQ(noFloat.cachedFloat, 7);
    // The callbacks a record does hold still run.
    EXPECT_TRUE(Call<bool>("CallbackObjectB_QueryPair", &noFloat, first, second));
}

TEST_F(CallbackObjectCallsTest, ObjectListsWrittenBackIntoScriptLists) {
    // An object of the kind as the host's layer makes it: here, its stand-in.
    ObjectListSource* source = ObjectListSourceStandIn_Create();

    ObjectRecord12 twelve[4] = {};
    // The buffer offers room for four records and starts with length 0. An empty source answers
    // false and sets the status, leaving the length at 0.
    ManagedListBuffer empty{twelve, 4, 0, 4};
    EXPECT_FALSE(Call<bool>("ObjectList_CopyRecords12", source, &empty));
    EXPECT_EQ(empty.status, kBindingArrayEmpty);
    EXPECT_EQ(empty.length, 0);
    LabeledArray_PushBack(source->records12, ObjectRecord12{{1, 2, 3}});
    LabeledArray_PushBack(source->records12, ObjectRecord12{{4, 5, 6}});
    ManagedListBuffer copied{twelve, 4, 0, 4};
    EXPECT_TRUE(Call<bool>("ObjectList_CopyRecords12", source, &copied));
    EXPECT_EQ(copied.length, 2);
    EXPECT_EQ(copied.size, 2);
    // Two records fit into the room for four, so they land directly in the array the caller
    // supplied.
    EXPECT_EQ(twelve[1].words[2], 6u);

    ListedObject one{0x1111}, two{0x2222};
    LabeledArray_PushBack(source->listed, &one);
    LabeledArray_PushBack(source->listed, &two);
    // Room for one id while the source lists two, which forces the result into new storage.
    uint64_t ids[1] = {};
    ManagedListBuffer idList{ids, 1, 0, 1};
    Call<void>("ObjectList_CopyMemberIds", source, &idList);
    EXPECT_EQ(idList.length, 2);
    EXPECT_EQ(idList.status, kBindingArrayAdopted);
    // After adoption, data no longer points at ids but at a holder that carries the new storage
    // and its label. Both are separate allocations that the receiver must release.
    auto* holder = static_cast<LabeledBlob*>(idList.data);
    EXPECT_EQ(static_cast<uint64_t*>(holder->data)[1], 0x2222u);
    // The inner storage goes first, because its pointer and label are read from the holder.
    MemoryLabel_Release(holder->data, holder->label, __FILE__, __LINE__);
    MemoryLabel_Release(holder, kMemoryLabelTemp, __FILE__, __LINE__);

    ObjectRecord24 records[2] = {};
    // The size of -1 is there to show that the fresh variant leaves this field alone, on an empty
    // fill here and on a successful one below. CopyRecords12, in contrast, lowered it from 4 to 2.
    ManagedListBuffer fresh{records, 2, 0, -1};
    Call<void>("ObjectList_FillFreshRecords24", source, &fresh);  // no records: the fill fails
    EXPECT_EQ(fresh.status, kBindingArrayEmpty);
    EXPECT_EQ(fresh.length, 0);
    EXPECT_EQ(fresh.size, -1);
    LabeledArray_PushBack(source->records24, ObjectRecord24{{7, 8, 9}});
    ManagedListBuffer filled{records, 2, 0, 2};
    EXPECT_TRUE(Call<bool>("ObjectList_FillRecords24", source, &filled));
    EXPECT_EQ(filled.length, 1);
    EXPECT_EQ(records[0].words[2], 9u);
    // Wiped so that the 7 checked below can come only from the second fill.
    records[0] = {};
    ManagedListBuffer again{records, 2, 0, -1};
    Call<void>("ObjectList_FillFreshRecords24", source, &again);
    EXPECT_EQ(again.length, 1);
    EXPECT_EQ(again.size, -1);
    EXPECT_EQ(records[0].words[0], 7u);

    ObjectListSourceStandIn_Destroy(source);
}

TEST_F(CallbackObjectCallsTest, APairCallPassesItsObjectsAsInstanceIds) {
    std::vector<EngineObject*> made;
    ScriptObject* wrapperA = NewWrappedObject(made, 9);
    ScriptObject* wrapperB = NewWrappedObject(made, 9);
    ScriptObject* managed = runtime->Keep(runtime->NewObject(runtime->objectClass()));
    // Only the address of this variable matters: it should arrive unchanged in words[4].
    int second = 0;
    const struct {
        EngineObject* a;
        EngineObject* b;
        bool answer;
    } cases[] = {{made[0], made[1], true}, {nullptr, made[1], false}, {made[0], nullptr, false}, {nullptr, nullptr, false}};
    for (const auto& c : cases) {
        // Reset for each case, so that values logged by the previous one cannot satisfy these
        // checks.
        g_engineForwardLog = {};
        EXPECT_EQ(Call<bool>("ObjectPair_CallWithIds", made[0], static_cast<void*>(&second), c.a, c.b, -3, managed, 7),
                  c.answer);
        // Logged in all four cases: a null object does not stop the call from being forwarded. It
        // travels as id 0, and the answer is true only when both objects are present.
        EXPECT_EQ(g_engineForwardLog.routine, 13);
        EXPECT_EQ(static_cast<int32_t>(g_engineForwardLog.words[0]), c.a != nullptr ? c.a->instanceId : 0);
        EXPECT_EQ(static_cast<int32_t>(g_engineForwardLog.words[1]), c.b != nullptr ? c.b->instanceId : 0);
        // The logged word is unsigned, so the cast back to int32_t is needed to recover the sign
        // of -3.
        EXPECT_EQ(static_cast<int32_t>(g_engineForwardLog.words[2]), -3);
        EXPECT_EQ(g_engineForwardLog.words[3], 7u);
        EXPECT_EQ(g_engineForwardLog.words[4], reinterpret_cast<uintptr_t>(&second));
        EXPECT_EQ(g_engineForwardLog.pointer, managed);
        EXPECT_EQ(g_engineForwardLog.object, made[0]);
    }
    EXPECT_NE(wrapperA, wrapperB);
    // The objects outlive the calls above and are the test's to destroy, so this comes after the
    // last read of an instanceId.
    for (EngineObject* object : made) Object_Destroy(object);
}

}  // namespace
}  // namespace orrery

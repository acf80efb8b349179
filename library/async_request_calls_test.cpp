// Asynchronous requests, shared handle holders and the small accessors and
// forwarders as scripts call them through a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bindings/objects/async_request_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/async/async_operation.h"
#include "objects/async/object_request.h"
#include "objects/entities/component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "services/logging/log_report.h"
#include "objects/engine_forwarding.h"
#include "objects/named_request.h"
#include "services/jobs/main_thread.h"

namespace orrery {
namespace {

// Covers asynchronous requests, reference-counted handle holders and the small engine and object
// forwarders. The tests usually set native fields by hand, make one call by name and check both
// its answer and the state left behind. Requests and holders own managed handles, so several
// checks follow a handle from being stored to being freed. The forwarders write what they received
// into a shared log that the next forward overwrites. Tests that change the forward target, the
// class range or the global float put the earlier value back, because these are process-wide.
constexpr uint16_t kLabel = 9;

class AsyncRequestCallsTest : public ScriptCallTest {
protected:
    // The request gets empty work arguments; the tests set its state fields themselves instead of
    // running work.
    AsyncOperation* NewRequest() { return AsyncOperation_Create(kLabel, AsyncWorkArgs{nullptr, nullptr, 0}); }
    // A string is enough as an owner, since the tests only compare which object a handle leads to.
    ScriptObject* NewOwner() { return runtime->Keep(runtime->NewStringFromUtf8("owner")); }
};

TEST_F(AsyncRequestCallsTest, ARequestIsCompletedOkOnlyWhenDoneUncancelledAndWithoutFailure) {
    AsyncOperation* request = NewRequest();
    // Ready and Completed both count as done, but only with no cancel request and a status of
    // exactly 0. Positive and negative statuses both fail, as in the rows with 1 and -1.
    const struct {
        AsyncState state;
        uint8_t cancelled;
        int32_t status;
        bool ok;
    } cases[] = {
        {AsyncState::Ready, 0, 0, true},       {AsyncState::Completed, 0, 0, true},
        {AsyncState::Running, 0, 0, false},    {AsyncState::Cancelled, 0, 0, false},
        {AsyncState::Completed, 1, 0, false},  {AsyncState::Ready, 0, 1, false},
        {AsyncState::Completed, 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 100 + c.cancelled * 10 + c.status);
        request->state = c.state;
        request->cancelRequested = c.cancelled;
        request->workerStatus = c.status;
        EXPECT_EQ(Call<bool>("AsyncRequest_IsCompletedOk", request), c.ok);
    }
    // A cancelled request that owes a result has an error pending.
    request->completionHook = request;
    // A non-null hook is what marks a result as owed, so pointing it at the request itself is
    // enough here.
    request->cancelRequested = 1;
    EXPECT_EQ(RaisedClass("AsyncRequest_Check", request), "System.Exception");
    request->cancelRequested = 0;
    // The status is still -1 from the last table row, yet nothing is raised: this check depends on
    // the cancel request, not on the status.
    Call<void>("AsyncRequest_Check", request);
    // The hook is cleared before the request is aborted and released, so neither call sees a
    // result still owed.
    request->completionHook = nullptr;
    request->state = AsyncState::Completed;
    Call<void>("AsyncRequest_Abort", request);  // finished: nothing to give back
    EXPECT_EQ(request->state, AsyncState::Completed);
    Call<void>("AsyncRequest_ReleaseBinding", request);
    // A null request is accepted, so a script may release a binding that was never made.
    Call<void>("AsyncRequest_ReleaseBinding", static_cast<AsyncOperation*>(nullptr));
}

TEST_F(AsyncRequestCallsTest, TheOwnerHandleIsMadeOnSetAndFreedOnRelease) {
    AsyncOperation* request = NewRequest();
    ScriptObject* owner = NewOwner();
    Call<void>("AsyncRequest_SetManagedOwner", request, owner);
    // Copied out of the request, because the handle is checked again after the request has been
    // released.
    const uintptr_t handle = request->managedOwner;
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(runtime->HandleTarget(handle), owner);
    Call<void>("AsyncRequest_SetManagedOwner", request, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(request->managedOwner, 0u);
    EXPECT_EQ(runtime->HandleTarget(handle), owner);  // not freed by the setter
    // Puts the handle back by hand so that the release below has it to free; the setter had only
    // overwritten it with 0.
    request->managedOwner = handle;
    // A null request is ignored without an error, unlike the holder calls further down.
    Call<void>("AsyncRequest_SetManagedOwner", static_cast<AsyncOperation*>(nullptr), owner);
    Call<void>("AsyncRequest_ReleaseBinding", request);
    EXPECT_EQ(runtime->HandleTarget(handle), nullptr);
}

// Destroy only records that it ran and frees nothing, so a holder can live on the stack and be
// inspected after its last release.
struct CountingHolder : SharedHandleHolder {
    void Destroy() override {
        lockWordAtDestroy = lockWord.word.load();
        ++destroyed;
    }
    // Starts at 1, so a 0 can only come from Destroy having read an unlocked word.
    uint64_t lockWordAtDestroy = 1;
    int destroyed = 0;
};

TEST_F(AsyncRequestCallsTest, AHolderSwapsItsHandleUnderItsLockAndTheLastReleaseDestroysIt) {
    CountingHolder holder;
    // Two references, so the first release below is not the last one.
    holder.refCount = 2;
    const uintptr_t first = runtime->NewHandle(NewOwner());
    const uintptr_t second = runtime->NewHandle(NewOwner());
    Call<void>("SharedHandleHolder_SetHandle", static_cast<SharedHandleHolder*>(&holder), first);
    Call<void>("SharedHandleHolder_SetHandle", static_cast<SharedHandleHolder*>(&holder), second);
    EXPECT_EQ(holder.managedHandle, second);
    EXPECT_EQ(runtime->HandleTarget(first), nullptr);  // the replaced handle is freed
    EXPECT_EQ(holder.lockWord.word.load(), 0u);
    Call<void>("SharedHandleHolder_Release", static_cast<SharedHandleHolder*>(&holder));
    // The handle goes with the first release, while one reference is still left; only Destroy
    // waits for the count to reach 0.
    EXPECT_EQ(holder.managedHandle, 0u);
    EXPECT_EQ(runtime->HandleTarget(second), nullptr);
    EXPECT_EQ(holder.destroyed, 0);
    Call<void>("SharedHandleHolder_Release", static_cast<SharedHandleHolder*>(&holder));
    EXPECT_EQ(holder.destroyed, 1);
    EXPECT_EQ(holder.lockWordAtDestroy, 0u);  // unlocked before it went
}

// Once its last reference is gone a holder is no script's: setting or
// releasing it, or passing a record no holder was made in, is the
// null-reference error; the script's new handle is neither stored nor freed
// and the holder is not destroyed twice.
TEST_F(AsyncRequestCallsTest, AHolderWhoseLastReferenceWentIsRefused) {
    CountingHolder holder;
    SharedHandleHolder* gone = &holder;
    // A new holder starts with one reference, so this single release is already its last.
    Call<void>("SharedHandleHolder_Release", gone);
    ASSERT_EQ(holder.destroyed, 1);
    const uintptr_t handle = runtime->NewHandle(NewOwner());
    EXPECT_EQ(RaisedClass("SharedHandleHolder_SetHandle", gone, handle), "System.NullReferenceException");
    EXPECT_EQ(holder.managedHandle, 0u);
    // The refused call did not take over the handle, so it still belongs to the test, which frees
    // it at the end.
    EXPECT_NE(runtime->HandleTarget(handle), nullptr);
    EXPECT_EQ(RaisedClass("SharedHandleHolder_Release", gone), "System.NullReferenceException");
    EXPECT_EQ(holder.destroyed, 1);
    // Aligned zero bytes stand for memory in which no holder was constructed; the call has to
    // refuse it without calling Destroy.
    alignas(CountingHolder) unsigned char zeroed[sizeof(CountingHolder)] = {};
    EXPECT_EQ(RaisedClass("SharedHandleHolder_Release", reinterpret_cast<SharedHandleHolder*>(zeroed)),
              "System.NullReferenceException");
    ScriptRuntimeApi_FreeHandle(handle);
}

TEST_F(AsyncRequestCallsTest, GlobalsAndTheMainThreadTest) {
    // The fixture's thread started the library: it is the main thread.
    EXPECT_TRUE(Call<bool>("Engine_IsMainThread"));
    // Starts as true, so the false below must come from the other thread. The join makes it finish
    // before the value is read.
    bool elsewhere = true;
    std::thread([&] { elsewhere = Call<bool>("Engine_IsMainThread"); }).join();
    EXPECT_FALSE(elsewhere);

    // Without a counter installed the answer is 0.
    EXPECT_EQ(Call<uint32_t>("Engine_GetGlobalCounter"), 0u);
    const uint32_t counter = 41;
    // The global is a pointer to this local variable, so it is set back to null before the
    // variable goes away.
    g_engineGlobalCounter = &counter;
    EXPECT_EQ(Call<uint32_t>("Engine_GetGlobalCounter"), 41u);
    g_engineGlobalCounter = nullptr;
    EXPECT_TRUE(Call<bool>("Engine_AlwaysTrue"));
    EXPECT_EQ(Call<int32_t>("Engine_ReturnEight"), 8);
    // Cleared first, so the 1 checked afterwards is known to come from the call.
    g_engineGlobalFlag = 0;
    Call<void>("Engine_SetGlobalFlag");
    EXPECT_EQ(g_engineGlobalFlag, 1);

    const float saved = g_engineGlobalFloat;
    const struct {
        float value, stored;
    } cases[] = {{2.5f, 2.5f}, {0.0f, 2.5f}, {-1.0f, 2.5f}, {-0.0f, 2.5f}, {1e-30f, 1e-30f}};
    for (const auto& c : cases) {
        Call<void>("Engine_SetGlobalFloat", c.value);
        EXPECT_EQ(Call<float>("Engine_GetGlobalFloat"), c.stored) << c.value;
    }
    g_engineGlobalFloat = saved;
}

TEST_F(AsyncRequestCallsTest, ObjectOperationsAndFlagsAreReachedByTheirNumbers) {
    ForwardedObject object(kLabel);
    for (const auto& [name, operation] : std::vector<std::pair<const char*, int32_t>>{
             {"Object_VirtualOp2", 2}, {"Object_VirtualOp3", 3}, {"Object_VirtualOp4", 4},
             {"Object_VirtualOp6", 6}, {"Object_VirtualOp9", 9}, {"Object_VirtualOp11", 11}}) {
        // The operation number is also passed as the second argument, which shows that arguments
        // arrive in their places.
        Call<void>(name, &object, uint64_t{7}, static_cast<uint64_t>(operation));
        EXPECT_EQ(object.lastOperation, operation) << name;
        EXPECT_EQ(object.lastArguments[1], static_cast<uint64_t>(operation));
    }
    Call<void>("Object_VirtualOp7Bool", &object, true);
    EXPECT_EQ(object.lastOperation, 7);
    EXPECT_EQ(object.lastArguments[0], 1u);
    object.answer0 = true;
    EXPECT_TRUE(Call<bool>("Object_VirtualOp0Bool", &object));
    object.answer21 = 1000;
    intptr_t out = 0;
    EXPECT_EQ(Call<intptr_t>("Object_VirtualOp21Get", &object, &out), 1000);
    EXPECT_EQ(out, 1000);
    // The amount is added to the object's answer: 1000 + (-3) = 997.
    EXPECT_EQ(Call<intptr_t>("Object_VirtualOp22Get", &object, &out, int32_t{-3}), 997);
    EXPECT_EQ(object.lastArguments[0], static_cast<uint64_t>(int64_t{-3}));  // sign-extended

    // Writes class index 40 into the header and keeps the low bits, which hold other data.
    object.headerWord = (object.headerWord & kObjectLowBitsMask) | (40u << kObjectClassIndexShift);
    const ClassIndexRange savedRange = g_firstScriptClassRange;
    // A first index and a count: 38 to 41 includes class 40, while the range starting at 41 used
    // below does not.
    g_firstScriptClassRange = {38, 4};
    object.instanceId = -2;
    EXPECT_TRUE(Call<bool>("Object_IsLiveInScriptRange", static_cast<EngineObject*>(&object)));
    // An id of 0 means the object is not live, and the answer is false even though its class is in
    // range.
    object.instanceId = 0;
    EXPECT_FALSE(Call<bool>("Object_IsLiveInScriptRange", static_cast<EngineObject*>(&object)));
    object.instanceId = -2;
    g_firstScriptClassRange = {41, 4};
    EXPECT_FALSE(Call<bool>("Object_IsLiveInScriptRange", static_cast<EngineObject*>(&object)));
    g_firstScriptClassRange = savedRange;
    // The id was assigned by hand, so it is put back to 0 before the object goes out of scope.
    object.instanceId = 0;

    ByteFlagRecord record{3};
    // Any nonzero byte reads as true, here 3, and likewise the 5 for flag B below.
    EXPECT_TRUE(Call<bool>("Record_GetByteFlag", &record));
    ComponentFlagBytes flags{0, 5, 0, 0};
    Call<void>("Component_SetFlagA", &flags, true);
    EXPECT_EQ(flags.flagA, 1);
    EXPECT_TRUE(Call<bool>("Component_GetFlagA", &flags));
    EXPECT_TRUE(Call<bool>("Component_GetFlagB", &flags));
    EXPECT_FALSE(Call<bool>("Component_GetFlagC", &flags));
    Call<void>("Component_SetDirtyFlag", &flags);
    EXPECT_EQ(flags.dirty, 1);
}

TEST_F(AsyncRequestCallsTest, ForwardersHandOnWhatTheyWereGiven) {
    ForwardedObject target(kLabel);
    // Returns the target that was installed before, which has to be restored because this one is a
    // local object.
    ForwardedObject* previous = EngineForward_SetTarget(&target);
    int data = 0;
    Call<void>("Engine_SelectOperation3", int32_t{4}, static_cast<void*>(&data), int32_t{9}, true);
    EXPECT_EQ(g_engineForwardLog.routine, 3);
    EXPECT_EQ(g_engineForwardLog.object, &target);
    EXPECT_EQ(g_engineForwardLog.pointer, &data);
    // The first word is the leading integer and the second is the bool as 1.
    EXPECT_EQ(g_engineForwardLog.words[0], 4u);
    EXPECT_EQ(g_engineForwardLog.words[1], 1u);
    Call<void>("Engine_SelectOperation1", int32_t{4}, static_cast<void*>(nullptr), int32_t{9});
    // The null pointer selects the other operation, which gets the third argument, 9, instead of
    // the 4. With a pointer, the next call reaches routine 2.
    EXPECT_EQ(g_engineForwardLog.routine, -1);  // the sibling operation, with c
    EXPECT_EQ(g_engineForwardLog.words[0], 9u);
    Call<void>("Engine_SelectOperation2", int32_t{4}, static_cast<void*>(&data), int32_t{9});
    EXPECT_EQ(g_engineForwardLog.routine, 2);
    EngineForward_SetTarget(previous);

    Call<void>("Engine_ForwardWithGlobal", static_cast<void*>(&data));
    // This forwarder uses the engine's global object and not the installed target.
    EXPECT_EQ(g_engineForwardLog.object, EngineForward_GlobalObject());
    EXPECT_EQ(g_engineForwardLog.pointer, &data);
    const int32_t first = -6, fifth = 12;
    Call<void>("Engine_ForwardIds", &first, uint64_t{2}, uint64_t{3}, uint64_t{4}, &fifth);
    // The first and fifth values are passed by address and read by the call. The log's words are
    // wider, so the cast recovers the negative number.
    EXPECT_EQ(static_cast<int32_t>(g_engineForwardLog.words[0]), -6);
    EXPECT_EQ(g_engineForwardLog.words[3], 4u);
    EXPECT_EQ(g_engineForwardLog.words[4], 12u);
    ScriptObject* managed = NewOwner();
    Call<void>("Engine_ForwardManaged", managed);
    EXPECT_EQ(g_engineForwardLog.pointer, managed);
    Call<void>("Engine_TailForwardA", uint64_t{5}, uint64_t{6});
    EXPECT_EQ(g_engineForwardLog.routine, 13);
    EXPECT_EQ(g_engineForwardLog.words[1], 6u);
    Call<void>("Engine_TailForwardB", uint64_t{5}, uint64_t{6});
    EXPECT_EQ(g_engineForwardLog.routine, 14);
}

TEST_F(AsyncRequestCallsTest, ARequestForAnObjectCarriesItsEntityAndTransform) {
    ScriptObject* entityWrapper = runtime->Keep(NewEntity(u"requested"));
    auto* entity = static_cast<GameEntity*>(ManagedToNativeObject(entityWrapper));
    // Attaches a component, so that the second case has to find its entity through its owner.
    ScriptObject* groupWrapper =
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entityWrapper, Type("DrawOrderGroup")));
    auto* group = static_cast<Component*>(ManagedToNativeObject(groupWrapper));
    const int32_t arguments[2] = {1, 2};
    int pointerA = 0, pointerB = 0;
    const struct {
        EngineObject* object;
        int32_t kind;
    } kCases[] = {{entity, 3}, {group, 4}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        auto* request = Call<AsyncOperation*>("AsyncRequest_CreateForObject", c.object, c.kind,
                                              static_cast<const void*>(arguments), static_cast<void*>(&pointerA),
                                              static_cast<void*>(&pointerB));
        ASSERT_NE(request, nullptr);
        const ObjectRequestRecord* record = ObjectRequest_Record(request);
        EXPECT_EQ(record->kind, c.kind);
        EXPECT_EQ(record->objectId, c.object->instanceId);
        // For the component, the object id is its own but the entity and transform ids are the
        // entity's, so both cases expect the same two ids.
        EXPECT_EQ(record->entityId, entity->instanceId);
        EXPECT_EQ(record->transformId, Entity_Transform(entity)->instanceId);
        // The record holds the caller's pointer and not a copy, so the argument array has to
        // outlive the request.
        EXPECT_EQ(record->arguments, arguments);
        EXPECT_EQ(record->pointerB, &pointerB);
        EXPECT_EQ(request->refHeader.label, kObjectRequestLabel);
        Call<void>("AsyncRequest_ReleaseBinding", request);
    }

    // Neither an entity nor an attached component.
    Component_DetachFromOwner(group);
    std::vector<EngineObject*> made;
    // A live object that is neither an entity nor a component. It is added to made, from which the
    // loop takes it.
    NewWrappedObject(made, 58);
    for (EngineObject* object : {static_cast<EngineObject*>(group), made[0], static_cast<EngineObject*>(nullptr)}) {
        // A new capture for each object, so the count of one applies to a single call.
        LogCapture log;
        EXPECT_EQ(Call<AsyncOperation*>("AsyncRequest_CreateForObject", object, 1, static_cast<const void*>(nullptr),
                                        static_cast<void*>(nullptr), static_cast<void*>(nullptr)),
                  nullptr);
        ASSERT_EQ(log.Count(), 1u);
        // The error line identifies the reason, so a null caused by some other failure would not
        // pass.
        EXPECT_EQ(log.Entries()[0].line, kObjectRequestNoEntityLine);
    }
    for (EngineObject* object : made) Object_Destroy(object);
}

}  // namespace
}  // namespace orrery

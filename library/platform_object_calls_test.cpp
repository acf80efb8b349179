// Objects scripts hold by address that the host's platform layer makes
// (channels, exclusive streams, capture frames, object list sources, device
// hook objects; here the library's stand-in for that layer makes them) and
// the interface layer's event records, as scripts call them on a started
// library: an address no layer made (a block of 0xFF bytes, as a forged
// record holds) or that of a destroyed object is the null-reference error
// naming the entry point before anything behind it is read or written; a
// live one answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bindings/gfx/format_script_entry_points.h"
#include "bindings/objects/platform_service_bindings.h"
#include "display/interface_layer/context_event.h"
#include "library/script_call_test_support.h"
#include "objects/callback_objects.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Fixture that folds a raised exception into one string, so a single comparison covers both its
// class and its message. It also holds the block of bytes that stands for a forged object.
class PlatformObjectCallsTest : public ScriptCallTest {
protected:
    // junk has no initializer, and googletest builds a new fixture object for each test, so its
    // bytes are indeterminate until this runs.
    void SetUp() override {
        ScriptCallTest::SetUp();
        // junk is an array member and not a pointer, so sizeof gives all 1024 bytes.
        std::memset(junk, 0xFF, sizeof junk);
    }
    // "Class: message" of the error the call raised, "" when none.
    template <class R = void, class... Args>
    std::string Refusal(const char* name, Args... arguments) {
        // R has to be given when the entry point returns something, as in Refusal<bool>; the
        // returned value itself is dropped. The argument types are deduced by value from the call,
        // which is why literals are written as int64_t{7} or int32_t{3} and the float array
        // arrives as a pointer.
        ScriptObject* exception = runtime->CallInternal<R>(name, arguments...).exception;
        // An entry point that let a bad address through without raising gives "", which never
        // equals a NullReference text, so a missing check fails the comparison.
        if (exception == nullptr) return {};
        return StandInRuntime::ClassName(exception->klass) + ": " + StandInRuntime::ExceptionMessage(exception);
    }
    // Builds the text a refused address must give. The caller's which carries its own trailing
    // space: "the target of " with "ExclusiveStream_Stop" ends in "(the target of
    // ExclusiveStream_Stop has been destroyed)". The wording is the same for an address that was
    // never made as for one whose object is gone.
    static std::string NullReference(const std::string& which, const char* name) {
        return std::string("System.NullReferenceException: ") + kNullReferenceMessage + " (" + which + name +
               " has been destroyed)";
    }
    // Bytes no layer made: every word reads as 0xFF..FF.
    alignas(64) unsigned char junk[1024];
};

// One entry point called on the address of an object of the kind; answers
// what it raised.
struct EntryCall {
    // Goes into the expected message, so it must match the name that the call beside it passes to
    // Refusal; a mismatch fails the test even when the library is right.
    const char* name;
    // Takes void* so that one loop can hand the same two addresses to entry points of unrelated
    // kinds.
    std::function<std::string(void*)> call;
};

// One kind of object with the entry points that take it as their target. To cover a new entry
// point, add a row to calls; the loop in the test needs no change.
struct KindCase {
    const char* kind;
    std::function<void*()> make;
    // Gets back the address make returned and casts it to the type make started from.
    std::function<void(void*)> destroy;
    std::vector<EntryCall> calls;
};

TEST_F(PlatformObjectCallsTest, AnAddressNamingNoLiveObjectOfTheKindIsANullReference) {
    // The locals from here to other are captured by reference in the table's lambdas, so they must
    // stay in scope for as long as the table is used.
    const std::u16string text(u"name");
    ScriptStringView view = View(text);
    float matrix[16] = {};
    uint8_t bytes[4] = {};
    uint64_t words[4] = {};
    // The list arguments point at real storage with room for four elements, which leaves the
    // target as the one bad address in those calls.
    BindingArrayOut list{words, 4, 0, 4};
    ScriptListRecord byteList{bytes, 4, 0, 4};
    // A live event that serves as the source in the ContextEvent_Assign row and later as a target,
    // so it must outlive the loop.
    ContextEvent* other = Call<ContextEvent*>("ContextEvent_Create", 0);
    // Context events are made and destroyed through script calls, so their lambdas capture the
    // fixture; the other kinds use plain functions. CaptureFrame_Destroy is both the cleanup of
    // its kind and a row of its own: called on the destroyed frame, that row shows that a second
    // destroy raises.
    const std::vector<KindCase> kinds = {
        {"platform channel", [] { return static_cast<void*>(PlatformChannelStandIn_Create()); },
         [](void* o) { PlatformChannelStandIn_Destroy(static_cast<PlatformChannel*>(o)); },
         {
             {"PlatformChannel_Stop", [&](void* o) { return Refusal("PlatformChannel_Stop", o); }},
             {"PlatformChannel_IsActive", [&](void* o) { return Refusal<bool>("PlatformChannel_IsActive", o); }},
             {"PlatformChannel_SendEventA", [&](void* o) { return Refusal("PlatformChannel_SendEventA", o); }},
             {"PlatformChannel_ForwardB",
              [&](void* o) { return Refusal<int64_t>("PlatformChannel_ForwardB", o, int64_t{7}); }},
         }},
        {"exclusive stream", [] { return static_cast<void*>(ExclusiveStreamStandIn_Create()); },
         [](void* o) { ExclusiveStreamStandIn_Destroy(static_cast<ExclusiveStream*>(o)); },
         {
             {"ExclusiveStream_Start", [&](void* o) { return Refusal("ExclusiveStream_Start", o); }},
             {"ExclusiveStream_Stop", [&](void* o) { return Refusal("ExclusiveStream_Stop", o); }},
             {"ExclusiveStream_GetState", [&](void* o) { return Refusal<int32_t>("ExclusiveStream_GetState", o); }},
             {"ExclusiveStream_GetTimeA", [&](void* o) { return Refusal<float>("ExclusiveStream_GetTimeA", o); }},
             {"ExclusiveStream_GetTimeB", [&](void* o) { return Refusal<float>("ExclusiveStream_GetTimeB", o); }},
             {"ExclusiveStream_SetTimeA", [&](void* o) { return Refusal("ExclusiveStream_SetTimeA", o, 1.0f); }},
             {"ExclusiveStream_SetTimeB", [&](void* o) { return Refusal("ExclusiveStream_SetTimeB", o, 1.0f); }},
             {"ExclusiveStream_SendEventB", [&](void* o) { return Refusal("ExclusiveStream_SendEventB", o); }},
         }},
        {"capture frame", [] { return static_cast<void*>(CaptureFrameStandIn_Create()); },
         [](void* o) { CaptureFrame_Destroy(static_cast<CaptureFrame*>(o)); },
         {
             {"CaptureFrame_GetSize", [&](void* o) { return Refusal<int32_t>("CaptureFrame_GetSize", o); }},
             {"CaptureFrame_GetMatrixA", [&](void* o) { return Refusal("CaptureFrame_GetMatrixA", o, matrix); }},
             {"CaptureFrame_GetBuffer", [&](void* o) { return Refusal<void*>("CaptureFrame_GetBuffer", o); }},
             {"CaptureFrame_CopyBytes", [&](void* o) { return Refusal("CaptureFrame_CopyBytes", o, &byteList); }},
             {"CaptureFrame_ForwardE",
              [&](void* o) { return Refusal<int64_t>("CaptureFrame_ForwardE", o, int64_t{7}); }},
             {"CaptureFrame_Destroy", [&](void* o) { return Refusal("CaptureFrame_Destroy", o); }},
         }},
        {"object list source", [] { return static_cast<void*>(ObjectListSourceStandIn_Create()); },
         [](void* o) { ObjectListSourceStandIn_Destroy(static_cast<ObjectListSource*>(o)); },
         {
             {"ObjectList_CopyRecords12",
              [&](void* o) { return Refusal<bool>("ObjectList_CopyRecords12", o, &list); }},
             {"ObjectList_CopyMemberIds", [&](void* o) { return Refusal("ObjectList_CopyMemberIds", o, &list); }},
             {"ObjectList_FillRecords24",
              [&](void* o) { return Refusal<bool>("ObjectList_FillRecords24", o, &list); }},
             {"ObjectList_FillFreshRecords24",
              [&](void* o) { return Refusal("ObjectList_FillFreshRecords24", o, &list); }},
         }},
        {"device hook object", [] { return static_cast<void*>(DeviceHookObjectStandIn_Create()); },
         [](void* o) { DeviceHookObjectStandIn_Destroy(static_cast<DeviceHookObject*>(o)); },
         {
             {"DeviceHookObject_SetName", [&](void* o) { return Refusal("DeviceHookObject_SetName", o, &view); }},
             {"DeviceHookObject_Activate", [&](void* o) { return Refusal<bool>("DeviceHookObject_Activate", o); }},
             {"DeviceHookObject_SetSettingA",
              [&](void* o) { return Refusal("DeviceHookObject_SetSettingA", o, int32_t{3}); }},
         }},
        {"context event", [&] { return static_cast<void*>(Call<ContextEvent*>("ContextEvent_Create", 0)); },
         [&](void* o) { Call<void>("ContextEvent_Destroy", o); },
         {
             {"ContextEvent_SetText", [&](void* o) { return Refusal("ContextEvent_SetText", o, &view); }},
             {"ContextEvent_Clone", [&](void* o) { return Refusal<void*>("ContextEvent_Clone", o); }},
             {"ContextEvent_Assign", [&](void* o) { return Refusal<void*>("ContextEvent_Assign", o, other); }},
             {"ContextEvent_GetType", [&](void* o) { return Refusal<int64_t>("ContextEvent_GetType", o); }},
             {"ContextEventQueue_Push", [&](void* o) { return Refusal("ContextEventQueue_Push", o); }},
             {"ContextEventQueue_Pop", [&](void* o) { return Refusal<uint8_t>("ContextEventQueue_Pop", o); }},
         }},
    };
    for (const KindCase& kind : kinds) {
        // The object is destroyed before the first row runs, and the test makes no further object
        // until the rows of this kind are done. A new object could be given the same address, and
        // the stale pointer would then name a live one.
        void* destroyed = kind.make();
        kind.destroy(destroyed);
        for (const EntryCall& entry : kind.calls) {
            // EXPECT and not ASSERT, so one entry point that answers wrongly does not hide the
            // results of the rows after it.
            EXPECT_EQ(entry.call(junk), NullReference("the target of ", entry.name)) << kind.kind << ", forged";
            EXPECT_EQ(entry.call(destroyed), NullReference("the target of ", entry.name))
                << kind.kind << ", destroyed";
        }
        // Nothing was written where the forged object would be.
        for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF) << kind.kind;
    }

    // An event record passed beside the target is checked as well.
    EXPECT_EQ(Refusal<void*>("ContextEvent_Assign", other, static_cast<void*>(junk)),
              NullReference("an object passed to ", "ContextEvent_Assign"));
    // The record is the second argument here, so the message begins with "an object passed to "
    // and not "the target of ".
    EXPECT_EQ(Refusal("ContextEventQueue_Peek", int32_t{0}, static_cast<void*>(junk)),
              NullReference("an object passed to ", "ContextEventQueue_Peek"));
    // A live object of another kind is named as such.
    PlatformChannel* channel = PlatformChannelStandIn_Create();
    // The address is live, so the "has been destroyed" wording would be untrue and NullReference
    // cannot build this text. The exception class stays the same, while the message gives the
    // expected kind and then the actual one.
    EXPECT_EQ(Refusal("ExclusiveStream_Start", channel),
              std::string("System.NullReferenceException: ") + kNullReferenceMessage +
                  " (the target of ExclusiveStream_Start is to be a exclusive stream, not a platform channel)");
    PlatformChannelStandIn_Destroy(channel);
    // Comes last because the Assign check above needs this event as a live target.
    Call<void>("ContextEvent_Destroy", other);
}

// The live objects the stand-in makes answer as the platform's would.
TEST_F(PlatformObjectCallsTest, LiveObjectsOfTheStandInAnswer) {
    PlatformChannel* channel = PlatformChannelStandIn_Create();
    // A new channel is active without any start call; asking again after the stop shows that the
    // answer follows the state and is not a constant.
    EXPECT_TRUE(Call<bool>("PlatformChannel_IsActive", channel));
    Call<void>("PlatformChannel_Stop", channel);
    EXPECT_FALSE(Call<bool>("PlatformChannel_IsActive", channel));
    PlatformChannelStandIn_Destroy(channel);

    ExclusiveStream* stream = ExclusiveStreamStandIn_Create();
    Call<void>("ExclusiveStream_Start", stream);
    EXPECT_EQ(Call<int32_t>("ExclusiveStream_GetState", stream), kStreamStarted);
    Call<void>("ExclusiveStream_SetTimeA", stream, 1.5f);
    // 1.5 is exact in binary floating point, so the value is compared without a tolerance.
    EXPECT_EQ(Call<float>("ExclusiveStream_GetTimeA", stream), 1.5f);
    // Setting time A must leave time B at its initial zero, which shows that the two are stored
    // apart.
    EXPECT_EQ(Call<float>("ExclusiveStream_GetTimeB", stream), 0.0f);
    // A time no tick count holds is refused, and the source keeps its time.
    for (const float seconds : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e12f})
        EXPECT_EQ(RaisedClass("ExclusiveStream_SetTimeA", stream, seconds), "System.ArgumentException") << seconds;
    // Five refused values later the time is still 1.5, so a refusal comes before the store. The
    // largest float and 1e12 are finite, so a check for NaN and infinity alone would not stop
    // them.
    EXPECT_EQ(Call<float>("ExclusiveStream_GetTimeA", stream), 1.5f);
    ExclusiveStreamStandIn_Destroy(stream);

    CaptureFrame* frame = CaptureFrameStandIn_Create();
    EXPECT_EQ(Call<int32_t>("CaptureFrame_GetSize", frame), kCaptureFrameStandInBytes);
    uint8_t bytes[kCaptureFrameStandInBytes] = {};
    ScriptListRecord record{bytes, kCaptureFrameStandInBytes, 0, 0};
    Call<void>("CaptureFrame_CopyBytes", frame, &record);
    EXPECT_EQ(record.length, kCaptureFrameStandInBytes);
    // Byte i must hold i, so bytes[5] is 5. The array started as zeros, so a copy that is shifted
    // or cut short shows up from index 1 on.
    for (int32_t i = 0; i < kCaptureFrameStandInBytes; ++i) EXPECT_EQ(bytes[i], i);
    PlatformBuffer* buffer = Call<PlatformBuffer*>("CaptureFrame_GetBuffer", frame);
    // ASSERT, because the next statement calls through the pointer.
    ASSERT_NE(buffer, nullptr);
    buffer->Release();  // the reference the call added
    // Destroys the live frame through the script entry point, so no direct destroy follows it; a
    // second one would name a dead object.
    Call<void>("CaptureFrame_Destroy", frame);

    ObjectListSource* source = ObjectListSourceStandIn_Create();
    LabeledArray_PushBack(source->records12, ObjectRecord12{{1, 2, 3}});
    ObjectRecord12 records[2] = {};
    // Room for two records against the one in the source, so the copy fits and the call is
    // expected to return true.
    ManagedListBuffer copied{records, 2, 0, 2};
    EXPECT_TRUE(Call<bool>("ObjectList_CopyRecords12", source, &copied));
    // Checks the last word of the record, 3, which a copy that stopped early would leave at zero.
    EXPECT_EQ(records[0].words[2], 3u);
    ObjectListSourceStandIn_Destroy(source);

    DeviceHookObject* hook = DeviceHookObjectStandIn_Create();
    const std::u16string name(u"hook");
    ScriptStringView view = View(name);
    Call<void>("DeviceHookObject_SetName", hook, &view);
    // Starts out empty, so the text compared below can only have come from the GetName call.
    ScriptStringView out{nullptr, 0};
    Call<void>("DeviceHookObject_GetName", hook, &out);
    EXPECT_EQ(TakeText(&out), "hook");
    // Activating before the destroy gives the final check its point: the global must not keep the
    // address of an object that is gone.
    EXPECT_TRUE(Call<bool>("DeviceHookObject_Activate", hook));
    DeviceHookObjectStandIn_Destroy(hook);
    // Compares the global pointer alone and does not touch hook, which is dangling by now.
    EXPECT_EQ(g_currentDeviceHookObject, nullptr) << "a destroyed object stays current";
}

}  // namespace
}  // namespace orrery

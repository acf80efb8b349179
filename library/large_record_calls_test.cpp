// The list record's and the command controller's accessors, and the small
// globals beside them, as scripts call them on a started library.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/large_native_records.h"
#include "render/camera/camera.h"

namespace orrery {
namespace {

// The record calls take a native struct built on the stack, while the controller calls go through
// the managed wrapper made in SetUp. What a controller call did is read from the native object,
// which lists its sent and forwarded commands in order, so tests check them by position. Native
// objects made along the way are gathered in one vector and destroyed in TearDown. The last tests
// cover globals and a camera call, and leave the hooks and the object list as they found them.
constexpr uint16_t kLabel = 58;

class LargeRecordCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Allocated under the label and built in place, because TearDown hands the controller to
        // Object_Destroy along with the other objects.
        void* memory = MemoryLabel_Allocate(sizeof(CommandController), alignof(CommandController), kLabel, __FILE__,
                                            __LINE__);
        controller = new (memory) CommandController(kLabel);
        // Registered before its wrapper is made, so that the object has its place among the live
        // instances by then.
        Object_RegisterNewInstance(controller);
        made.push_back(controller);
        NativeToManagedObject(&wrapper, controller);
        wrapper = runtime->Keep(wrapper);
    }
    void TearDown() override {
        // The native objects go first, while the base fixture is still up.
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // A managed object whose first field is the 32-bit value.
    ScriptObject* Boxed(int32_t value) {
        // The class is defined on the first call and found again on later ones, so several boxes
        // can be made in one test.
        ScriptClass* klass = runtime->FindClass("Orrery", "Orrery", "ControllerValue");
        if (klass == nullptr) {
            klass = runtime->DefineClass("Orrery", "Orrery", "ControllerValue", runtime->objectClass());
            runtime->AddField(klass, "value", runtime->int32Class());
        }
        ScriptObject* box = runtime->Keep(runtime->NewObject(klass));
        std::memcpy(ScriptObject_FirstField(box), &value, sizeof value);
        return box;
    }

    CommandController* controller = nullptr;
    ScriptObject* wrapper = nullptr;
    // Objects that TearDown destroys, each listed once. NewWrappedObject appends to it as well, so
    // made.back() is the object wrapped last.
    std::vector<EngineObject*> made;
};

TEST_F(LargeRecordCallsTest, ListsAreCountedCopiedAndWrapped) {
    ScriptObject* a = NewWrappedObject(made, kLabel);
    ScriptObject* b = NewWrappedObject(made, kLabel);
    // The last two entries are the natives behind a and b, with a null between them to show that a
    // gap in the list is copied as null.
    EngineObject* const objects[] = {made[made.size() - 2], nullptr, made.back()};
    const uint32_t values[] = {7, 8, 9};
    ListRecord record;
    record.countA = 3;
    record.valuesA = values;
    record.objectsA = objects;
    record.countB = -2;  // a count below 0 is an empty list

    EXPECT_EQ(Call<int32_t>("ListRecord_GetCountA", &record), 3);
    EXPECT_EQ(Call<int32_t>("ListRecord_GetCountB", &record), 0);
    // The fourth element is a guard: three values are copied and 99 must survive.
    uint32_t copied[4] = {0, 0, 0, 99};
    Call<void>("ListRecord_CopyValuesA", &record, copied);
    EXPECT_EQ(std::vector<uint32_t>(copied, copied + 4), (std::vector<uint32_t>{7, 8, 9, 99}));
    // With the count taken as 0 there is nothing to write, so a null destination is accepted.
    Call<void>("ListRecord_CopyValuesB", &record, static_cast<uint32_t*>(nullptr));

    // Wrappers into the caller's array, as many as it holds.
    ScriptObject* array = ObjectArray({nullptr, a, a, a});
    // Each slot starts with something other than what it should receive, so an entry that was not
    // written shows.
    Call<void>("ListRecord_CopyObjectsA", &record, array);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 0), a);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 1), nullptr);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 2), b);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 3), a);        // past the list: left alone
    // Room for one wrapper while the list has three: the copy stops at the array's length.
    ScriptObject* shorter = ObjectArray({nullptr});
    Call<void>("ListRecord_CopyObjectsA", &record, shorter);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(shorter, 0), a);
    EXPECT_EQ(RaisedClass("ListRecord_GetCountA", static_cast<const ListRecord*>(nullptr)),
              "System.NullReferenceException");
}

// A value object is any managed object a script holds: one with no 32-bit
// first field (a plain object, a string, an array) or a word that names no
// live managed object is refused, and nothing is sent.
TEST_F(LargeRecordCallsTest, AValueObjectWithNoValueFieldIsRefusedBeforeAnythingIsSent) {
    std::vector<ForgedReference> values = ForgedReferences();
    // An empty array is added to the forged references: a live managed object, but with no value
    // field to read.
    values.push_back({"an array", runtime->Keep(runtime->NewArray(runtime->int32Class(), 0)), true});
    for (const auto& [what, value, live] : values) {
        EXPECT_EQ(RaisedClass("Controller_SetByCode5", wrapper, value, 1), "System.ArgumentException") << what;
        // The list is checked after each refusal, so a command sent ahead of the check would be
        // caught.
        EXPECT_TRUE(controller->sent.empty()) << what;
    }
}

TEST_F(LargeRecordCallsTest, CommandsCarryTheirCodesAndValues) {
    for (int32_t code : {9, 10, 6}) Call<void>("Controller_SendFlagCommand", wrapper, code);
    EXPECT_EQ(controller->pendingByte, 0);  // cleared by command 10
    // Code 5 has a setter of its own, but the flag call refuses it.
    EXPECT_EQ(RaisedClass("Controller_SendFlagCommand", wrapper, 5), "System.ArgumentException");

    // The order matters: the checks below compare the sent commands with kControllerValueCodes
    // position by position.
    const char* const kSetters[] = {"Controller_SetByCode5",  "Controller_SetByCode11", "Controller_SetByCode12",
                                    "Controller_SetByCode13", "Controller_SetByCode14", "Controller_SetByCode17"};
    ScriptObject* value = Boxed(-42);
    for (const char* setter : kSetters) Call<void>(setter, wrapper, value, 1);
    // A null value object is allowed, unlike one without a value field, and is sent as 0.
    Call<void>("Controller_SetByCode5", wrapper, static_cast<ScriptObject*>(nullptr), 0);

    // Three flag commands, six setters and the null call make 10. The refused code 5 added
    // nothing.
    ASSERT_EQ(controller->sent.size(), 10u);
    const int32_t kFlagCodes[] = {9, 10, 6};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(controller->sent[i].code, kFlagCodes[i]);
        EXPECT_EQ(controller->sent[i].value, 1);
    }
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(controller->sent[3 + i].code, kControllerValueCodes[i]);
        EXPECT_EQ(controller->sent[3 + i].value, -42);
        EXPECT_EQ(controller->sent[3 + i].flag, 1);
    }
    EXPECT_EQ(controller->sent[9].value, 0);  // a null value object

    Call<void>("Controller_Forward", wrapper, 12, 0x100u);  // only the low byte is the flag
    // Any nonzero low byte becomes 1, so 0x3 is stored as 1, while 0x100 above has a low byte of
    // 0.
    Call<void>("Controller_Forward", wrapper, 13, 0x3u);
    ASSERT_EQ(controller->forwarded.size(), 2u);
    EXPECT_EQ(controller->forwarded[0].flag, 0);
    EXPECT_EQ(controller->forwarded[1].flag, 1);
    EXPECT_EQ(controller->forwarded[1].value, 13);

    // One byte longer than the work area, so that a write past its end changes the last 0xEE.
    uint8_t out[kControllerWorkAreaSize + 1];
    std::memset(out, 0xEE, sizeof out);
    Call<void>("Controller_QueryBuffers3", wrapper, static_cast<void*>(out));
    int32_t kind = 0, queries = 0;
    // Copied out byte by byte, since a byte buffer need not be aligned for a 32-bit read. The
    // first word is the kind asked for and the second counts the queries so far.
    std::memcpy(&kind, out, 4);
    std::memcpy(&queries, out + 4, 4);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(queries, 1);
    // Byte 100 holds the kind plus its own position, 3 + 100 = 103, which shows that the area was
    // filled well past its first two words.
    EXPECT_EQ(out[100], static_cast<uint8_t>(3 + 100));
    EXPECT_EQ(out[kControllerWorkAreaSize], 0xEE);  // exactly the work area

    // Not a controller, or none.
    ScriptObject* plain = NewWrappedObject(made, kLabel);
    // A live object of another kind and a null wrapper fail with different exceptions, and scripts
    // can tell them apart.
    EXPECT_EQ(RaisedClass("Controller_Forward", plain, 1, 1u), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Controller_QueryBuffers1", static_cast<ScriptObject*>(nullptr), static_cast<void*>(out)),
              "System.NullReferenceException");
}

// Kept at namespace scope so that the hook's lambda can count without capturing anything.
int g_hookCalls = 0;

TEST_F(LargeRecordCallsTest, GlobalsAnswerAsTheyStand) {
    EXPECT_FALSE(Call<bool>("ObjectList_IsNotEmpty"));
    // The list is given the address of this local, so the link must be removed before the test
    // returns.
    ObjectListLink link{};
    ObjectList_Append(&link);
    EXPECT_TRUE(Call<bool>("ObjectList_IsNotEmpty"));
    ObjectList_Remove(&link);
    EXPECT_FALSE(Call<bool>("ObjectList_IsNotEmpty"));

    g_hookCalls = 0;
    Call<void>("OptionalHook_Call");  // as started: no routine, nothing happens
    {
        // The routine is installed for this block only. The call after it finds no routine again,
        // so the count stays at 1.
        ScopedHooks<OptionalHooks> routine(g_optionalHook);
        routine.Edit().routine = [] { ++g_hookCalls; };
        Call<void>("OptionalHook_Call");
    }
    Call<void>("OptionalHook_Call");
    EXPECT_EQ(g_hookCalls, 1);

    ScriptObject* object = NewWrappedObject(made, kLabel);
    Call<void>("ManagedArg_Forward", object, 17);
    EXPECT_EQ(g_managedArgTarget.instanceId, made.back()->instanceId);
    EXPECT_EQ(g_managedArgTarget.value, 17);
    // A null object still reaches the target, with instance id 0 in place of the earlier one.
    Call<void>("ManagedArg_Forward", static_cast<ScriptObject*>(nullptr), 18);
    EXPECT_EQ(g_managedArgTarget.instanceId, 0);
}

TEST_F(LargeRecordCallsTest, TheProjectionFollowsTheViewFlag) {
    auto* camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
    ASSERT_NE(camera, nullptr);
    for (const uint8_t follows : {uint8_t{1}, uint8_t{0}}) {
        camera->viewIsImplicit = follows;
        float out[16] = {};
        Call<void>("Camera_ProjectionAtPosition", camera, out);
        // With the flag at 1 the call gives the view-projection matrix, with 0 the projection
        // alone. The flag is set directly on the camera, and the 16 floats must match byte for
        // byte.
        const float* expected = follows ? Camera_GetViewProjection(camera) : Camera_GetProjection(camera);
        EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0) << int{follows};
    }
}

}  // namespace
}  // namespace orrery

#include "bindings/gfx/format_script_entry_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "services/memory/allocator_hub.h"
#include "gfx/device/recording_device.h"
#include "render/device/render_device_state.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_errors.h"
#include "render/camera/camera_list.h"
#include "services/logging/log_report.h"
#include "services/settings/global_record.h"

namespace orrery {
namespace {

// Gives each test a fresh identity table, reset render device state and an installed device. Most
// of what it touches is process-wide, so TearDown has to mirror SetUp.
class FormatEntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        RenderDeviceState_Reset();
        previous = SetGraphicsDevice(&device);
    }
    void TearDown() override {
        SetGraphicsDevice(previous);
        RenderDeviceState_Reset();
        // Left alone, a callback flag of 1 would make the next test's first activation append
        // nothing, and the current-name pointer would dangle, since it names a test's local
        // string.
        g_currentDeviceHookObject = nullptr;
        g_deviceHookCallbackAdded = 0;
        g_deviceHookCurrentName = nullptr;
        IdentityTables_Shutdown();
        // The records are locals of the test bodies; leaving them entered would let a reused
        // address pass as a live record in a later test.
        for (const WrappedRecord* record : entered) HeldObjects_Leave(record);
    }
    // A self leading to the record, which is entered as the maker of one
    // enters it.
    ScriptObject* SelfFor(WrappedRecord* record) {
        ScriptObject* self = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
        *static_cast<WrappedRecord**>(ScriptObject_FirstField(self)) = record;
        // A null record is not entered, which gives a self that ScriptSelf_Validate would refuse.
        if (record != nullptr) {
            HeldObjects_Enter(record, &kWrappedRecordHeld);
            entered.push_back(record);
        }
        return self;
    }
    std::vector<const WrappedRecord*> entered;
    StandInRuntime runtime;
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    // Bound when the fixture is constructed, before SetUp resets the state, so it relies on the
    // reset keeping the settings at the same address.
    DeviceScriptSettings& settings = RenderDeviceState_Get()->script;
};

// Follows one native object through both routes, self and handle, then checks how each route
// fails.
TEST_F(FormatEntryPointsTest, WrappedObjectsAndVersionedHandles) {
    WrappedNative native{0, 0, 17};
    WrappedRecord record{&native};
    ScriptObject* self = SelfFor(&record);
    EXPECT_EQ(WrappedObject_GetIntegerSetting(self), 17);
    WrappedObject_SetIntegerSetting(self, 3);
    EXPECT_EQ(native.integerSetting, 3);
    // The referenced id is still 0 here, which reads as no object.
    EXPECT_EQ(WrappedObject_GetReferenced(self), nullptr);

    EngineObject* target =
        new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 61, __FILE__, __LINE__)) EngineObject(61);
    Object_RegisterNewInstance(target);
    ScriptObject* wrapper = nullptr;
    // Makes the managed wrapper; the later comparisons expect the id to lead back to this same
    // wrapper.
    NativeToManagedObject(&wrapper, target);
    WrappedObject_SetReferenced(self, wrapper);
    EXPECT_EQ(native.referencedId, target->instanceId);
    EXPECT_EQ(WrappedObject_GetReferenced(self), wrapper);

    // The record itself is entered and live, so what fails here is its null object.
    WrappedRecord gone{nullptr};
    EXPECT_THROW(WrappedObject_GetIntegerSetting(SelfFor(&gone)), ScriptUnwind);
    EXPECT_THROW(WrappedObject_SetReferenced(nullptr, wrapper), ScriptUnwind);

    // The record's version is 4. A handle with 5 matches once bit 0 is dropped, a handle with 6
    // does not and is stale.
    VersionedRecord versioned{&native, 4};
    VersionedObject_SetReferenced({&versioned, 5}, wrapper);  // bit 0 of the handle's version is ignored
    EXPECT_EQ(native.handleReferencedId, target->instanceId);
    EXPECT_EQ(VersionedObject_GetReferenced({&versioned, 4}), wrapper);
    // Written as try and catch, not EXPECT_THROW, because the class of the exception matters: a
    // stale handle gives an argument error, a null handle a null-reference error.
    try {
        VersionedObject_GetReferenced({&versioned, 6});
        ADD_FAILURE();
    } catch (const ScriptUnwind& unwind) {
        EXPECT_EQ(StandInRuntime::ClassName(unwind.exception->klass), "System.ArgumentException");
    }
    try {
        VersionedObject_GetReferenced(kNullVersionedHandle);
        ADD_FAILURE();
    } catch (const ScriptUnwind& unwind) {
        EXPECT_EQ(StandInRuntime::ClassName(unwind.exception->klass), "System.NullReferenceException");
    }
    Object_Destroy(target);
}

TEST_F(FormatEntryPointsTest, DeviceSettingsAndTable) {
    DeviceSetting_SetValueA(5);
    DeviceSetting_SetValueB(6);
    EXPECT_EQ(settings.deviceValueA, 5);
    EXPECT_EQ(DeviceSetting_GetValueB(), 6);
    DeviceSetting_SetSwitch();
    EXPECT_EQ(g_deviceScriptSwitch, 1);
    EXPECT_EQ(DeviceTable_Lookup(1, true), 2);  // no render settings: mode 0
    // Hides the fixture's settings for the rest of this test.
    RenderSettingsRecord settings{1};
    g_globalRenderSettings = &settings;
    // Row 1 is {2, 5}, so the same call that gave 2 now reads the second column.
    EXPECT_EQ(DeviceTable_Lookup(1, true), 5);
    {
        ScopedHooks<LightSideQueryHooks> light(
            LightSideQuery, {[](int32_t index, int32_t mode) { return 100 + index + mode; }});
        // 100 + 2 + 0 shows that the query receives mode 0; passing the current mode would give
        // 103.
        EXPECT_EQ(DeviceTable_Lookup(2, true), 102);  // a 0 entry asks the light side
        // Without the wish the first column answers and the light side is not asked.
        EXPECT_EQ(DeviceTable_Lookup(2, false), 4);
        EXPECT_THROW(DeviceTable_Lookup(9, false), ScriptUnwind);
    }
    // The record is a local, so the global must not outlive it.
    g_globalRenderSettings = nullptr;
}

TEST_F(FormatEntryPointsTest, HookObjectActivationAppendsOneCallback) {
    settings.hookDefaultValue = 44;
    ShortString listName;
    ShortString_InitWithLabel(listName, 1);
    ShortString_Assign(listName, "Main", 4);
    g_deviceHookCurrentName = &listName;
    DeviceHookObject a{};
    DeviceHookObject b{};
    // The names need a memory label before activation copies into them.
    ShortString_InitWithLabel(a.name, 75);
    ShortString_InitWithLabel(b.name, 75);
    EXPECT_TRUE(DeviceHookObject_Activate(&a));
    EXPECT_EQ(a.settingA, 44);
    EXPECT_EQ(a.settingB, 2);
    EXPECT_TRUE(DeviceHookObject_GetEnabled(&a));
    EXPECT_STREQ(ShortString_CStr(a.name), "Main");
    // Being current already changes the result to false, though the settings are written again.
    EXPECT_FALSE(DeviceHookObject_Activate(&a));  // already current
    EXPECT_TRUE(DeviceHookObject_Activate(&b));
    // Three activations of two objects have run by now, and two of them returned true.
    EXPECT_EQ(settings.callbacks.count, 1u);  // first activation only

    Utf16TextSpan name{u"Renamed", 7};
    DeviceHookObject_SetName(&a, &name);
    Utf16TextSpan out{};
    DeviceHookObject_GetName(&a, &out);
    EXPECT_EQ(std::u16string(out.data, out.length), u"Renamed");
    // GetName allocated these characters, so the test frees them; the cast is needed because the
    // span holds them as const.
    MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);
    {
        LogCapture log;
        // The text is marshalled before the provider is looked at, so this path also has a
        // temporary to free.
        EXPECT_FALSE(DeviceHookObject_QueryProvider(&a, &name));  // no provider: logged, false
        EXPECT_TRUE(log.Contains("No device hook provider is registered."));
    }
    ShortString_Destroy(a.name);
    ShortString_Destroy(b.name);
    ShortString_Destroy(listName);
}

// A native object whose identity object starts with a chosen word.
class IdentityNative : public WrappedNative {
public:
    // Returns the address of the member, not its value: firstWord then is the first word of the
    // identity object.
    const void* IdentityObject() const override { return hasIdentity ? &firstWord : nullptr; }
    const void* firstWord = nullptr;
    bool hasIdentity = true;
};

TEST_F(FormatEntryPointsTest, IdentityTestsCompareTheFirstWordWithTheGlobalRecord) {
    // Their addresses serve as identities; the values are not used.
    int singletonA = 0;
    int singletonB = 0;
    GlobalRecord* global = GlobalRecordAccessor();
    // The global record is shared, so it is copied here and put back whole at the end.
    const GlobalRecord saved = *global;
    global->firstIdentity = &singletonA;
    global->secondIdentity = &singletonB;
    IdentityNative native;
    WrappedRecord record{&native};
    ScriptObject* self = SelfFor(&record);
    struct Case {
        const void* firstWord;
        bool hasIdentity;
        bool isA;
        bool isB;
    };
    const Case cases[] =
        {
            {&singletonA, true, true, false},   {&singletonB, true, false, true},
            {&native, true, false, false},      {nullptr, true, false, false},
            {&singletonA, false, false, false},  // no identity object: no match, no read
        };
    for (const Case& c : cases) {
        // The self leads to this same object throughout, so changing its fields is enough to set
        // up the next case.
        native.firstWord = c.firstWord;
        native.hasIdentity = c.hasIdentity;
        EXPECT_EQ(WrappedObject_IsFirstIdentity(self), c.isA);
        EXPECT_EQ(WrappedObject_IsSecondIdentity(self), c.isB);
    }
    WrappedRecord gone{nullptr};
    EXPECT_THROW(WrappedObject_IsFirstIdentity(SelfFor(&gone)), ScriptUnwind);
    EXPECT_THROW(WrappedObject_IsSecondIdentity(nullptr), ScriptUnwind);
    *global = saved;
}

// Lets the text hook, which cannot capture, reach the test's local string.
std::string* g_forwardedText = nullptr;
// Starts at -1, a value RenderMode cannot give, so the first check for 0 also proves that the hook
// ran.
int32_t g_forwardedMode = -1;

TEST_F(FormatEntryPointsTest, ForwardersPassArgumentsAndRaiseTheFilledRecord) {
    // Its first word is null, yet the forwarders accept it, because they leave checking the self
    // to the operation.
    ScriptObject* self = SelfFor(nullptr);
    EXPECT_EQ(WrappedObject_ForwardFirst(self, 1), 0);  // nothing installed
    ScopedHooks<ScriptForwardTarget> target(g_scriptForwardTarget, {});
    target.Edit().selfFirst = [](ScriptObject*, int32_t value, ScriptErrorRecord*) { return value + 1; };
    target.Edit().selfSecond = [](ScriptObject*, int32_t value, ScriptErrorRecord*) { return value * 2; };
    target.Edit().selfThird = [](ScriptObject*, int32_t value, ScriptErrorRecord* error) {
        // Filling the record does not stop the operation, which still returns its value; the
        // forwarder raises afterwards.
        if (value < 0) Script_MakeArgumentError(error, "Value %d is negative", value);
        return value;
    };
    EXPECT_EQ(WrappedObject_ForwardFirst(self, 1), 2);
    EXPECT_EQ(WrappedObject_ForwardSecond(self, 4), 8);
    EXPECT_EQ(WrappedObject_ForwardThird(self, 3), 3);
    EXPECT_THROW(WrappedObject_ForwardThird(self, -3), ScriptUnwind);

    std::string text;
    g_forwardedText = &text;
    target.Edit().text = [](ScriptObject*, const ShortString& s, ScriptErrorRecord* error) {
        *g_forwardedText = ShortString_CStr(s);
        if (g_forwardedText->empty()) Script_MakeArgumentError(error, "Empty %s", "text");
    };
    // Counted under label 1, which the marshalled temporary uses. The 50-character text needs a
    // block of its own, so a leak would show in the count.
    const int64_t before = AllocatorHub_LabelStats(1).blocks;
    Utf16TextSpan name{u"Forwarded text that is longer than the inline room", 50};
    WrappedObject_ForwardText(self, &name);
    EXPECT_EQ(text, "Forwarded text that is longer than the inline room");
    // Makes the hook fill the error, which tests that the temporary is freed before the raise.
    Utf16TextSpan empty{nullptr, 0};
    EXPECT_THROW(WrappedObject_ForwardText(self, &empty), ScriptUnwind);
    EXPECT_EQ(AllocatorHub_LabelStats(1).blocks, before);  // the temporary is freed on both paths

    target.Edit().withMode = [](int32_t, int32_t mode) { g_forwardedMode = mode; };
    target.Edit().plainFirst = [](int32_t a, int32_t b) { return a - b; };
    target.Edit().plainSecond = [](int32_t a, int32_t b) { return a * b; };
    DeviceSetting_ForwardWithMode(5, true);
    EXPECT_EQ(g_forwardedMode, 0);  // no render settings
    RenderSettingsRecord settings{1};
    g_globalRenderSettings = &settings;
    DeviceSetting_ForwardWithMode(5, true);
    EXPECT_EQ(g_forwardedMode, 1);
    // The render settings still say mode 1; the false wish alone brings the mode back to 0.
    DeviceSetting_ForwardWithMode(5, false);
    EXPECT_EQ(g_forwardedMode, 0);
    g_globalRenderSettings = nullptr;
    // 7 - 2 depends on the order of the arguments, so swapped ones would give -5.
    EXPECT_EQ(DeviceSetting_ForwardFirst(7, 2), 5);
    EXPECT_EQ(DeviceSetting_ForwardSecond(7, 2), 14);
    g_forwardedText = nullptr;
}

std::vector<std::string>* g_steps = nullptr;

TEST_F(FormatEntryPointsTest, CameraRefreshStepsEntriesInBothModesThenUpdatesAndFinishes) {
    DeviceSetting_RefreshCameraList();  // no list: nothing to do
    std::vector<std::string> steps;
    g_steps = &steps;
    ScopedHooks<CameraListSteps> cameraSteps(g_cameraListSteps);
    // Records the incoming out value and then writes 99 to it; the next step must see 0 again.
    cameraSteps.Edit().entryStep = [](CameraListEntry*, int32_t id, int32_t* out) {
        g_steps->push_back("step " + std::to_string(id) + " out " + std::to_string(*out));
        *out = 99;
    };
    // Reads the lock from inside the update, where 1 shows it is held; the check after the refresh
    // expects it back at 0.
    cameraSteps.Edit().updateItems = [](CameraList* list) {
        g_steps->push_back("update locked " + std::to_string(list->itemLock.load()));
    };
    cameraSteps.Edit().finish = [](CameraList*) { g_steps->push_back("finish"); };
    // The fields are id and the two modes. Entries 10 and 13 have 1 in both; 14 shows that a
    // nonzero mode other than 1 does not count.
    CameraListEntry entries[] = {{10, 1, 1}, {11, 1, 0}, {12, 0, 1}, {13, 1, 1}, {14, 2, 1}};
    CameraList list;
    list.entries = entries;
    list.count = 5;
    g_cameraList = &list;
    DeviceSetting_RefreshCameraList();
    const std::vector<std::string> expected = {"step 10 out 0", "step 13 out 0", "update locked 1", "finish"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(list.itemLock.load(), 0);
    g_cameraList = nullptr;
    g_steps = nullptr;
}

}  // namespace
}  // namespace orrery

#include "image/format_script_entry_points.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_label.h"
#include "gfx/device/recording_device.h"
#include "objects/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

class FormatEntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IdentityTables_Init();
    previous = SetGraphicsDevice(&device);
  }
  // The hook test leaves the name global pointing at one of its local strings, so it must be
  // cleared before another test runs.
  void TearDown() override {
    SetGraphicsDevice(previous);
    currentDeviceHookObject = nullptr;
    deviceHookCallbackAdded = 0;
    deviceHookCurrentName = nullptr;
    IdentityTables_Shutdown();
  }
  // The script object's first field holds the record pointer, by which an entry point finds the
  // native data. Only the pointer is stored, so the record must outlive the use of the object.
  ScriptObject* SelfFor(WrappedRecord* record) {
    ScriptObject* self = runtime.NewObject(runtime.engineObjectClass());
    *static_cast<WrappedRecord**>(ScriptObject_FirstField(self)) = record;
    return self;
  }
  StandInRuntime runtime;
  RecordingGraphicsDevice device;
  GraphicsDevice* previous = nullptr;
};

TEST_F(FormatEntryPointsTest, WrappedObjectsAndVersionedHandles) {
  WrappedNative native{0, 0, 17};
  WrappedRecord record{&native};
  ScriptObject* self = SelfFor(&record);
  EXPECT_EQ(WrappedObject_GetIntegerSetting(self), 17);
  WrappedObject_SetIntegerSetting(self, 3);
  EXPECT_EQ(native.integerSetting, 3);
  EXPECT_EQ(WrappedObject_GetReferenced(self), nullptr);

  EngineObject* target = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 61, __FILE__, __LINE__)) EngineObject(61);
  Object_RegisterNewInstance(target);
  ScriptObject* wrapper = nullptr;
  NativeToManagedObject(&wrapper, target);
  WrappedObject_SetReferenced(self, wrapper);
  // The reference is kept as an instance id, not a pointer; the getter turns the id back into the
  // same wrapper.
  EXPECT_EQ(native.referencedId, target->instanceId);
  EXPECT_EQ(WrappedObject_GetReferenced(self), wrapper);

  WrappedRecord gone{nullptr};
  EXPECT_THROW(WrappedObject_GetIntegerSetting(SelfFor(&gone)), ScriptUnwind);
  EXPECT_THROW(WrappedObject_SetReferenced(nullptr, wrapper), ScriptUnwind);

  // The record is at version 4. Handle versions 4 and 5 differ only in bit 0 and are accepted; 6
  // differs in bit 1 and is refused.
  VersionedRecord versioned{&native, 4};
  VersionedObject_SetReferenced({&versioned, 5}, wrapper);  // bit 0 of the handle's version is ignored
  EXPECT_EQ(native.handleReferencedId, target->instanceId);
  EXPECT_EQ(VersionedObject_GetReferenced({&versioned, 4}), wrapper);
  // ADD_FAILURE covers a call that returns normally; the catch is written out so that the
  // exception's class can be checked too.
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
    EXPECT_EQ(StandInRuntime::ClassName(unwind.exception->klass), "System.ArgumentNullException");
  }
  Object_Destroy(target);
}

TEST_F(FormatEntryPointsTest, DeviceSettingsAndTable) {
  DeviceSetting_SetValueA(5);
  DeviceSetting_SetValueB(6);
  EXPECT_EQ(device.scriptSettingA, 5);
  EXPECT_EQ(DeviceSetting_GetValueB(), 6);
  DeviceSetting_SetSwitch();
  EXPECT_EQ(deviceScriptSwitch, 1);
  EXPECT_EQ(DeviceTable_Lookup(1, true), 2);  // no render settings: mode 0
  RenderSettingsRecord settings{1};
  globalRenderSettings = &settings;
  EXPECT_EQ(DeviceTable_Lookup(1, true), 5);
  // For indexes and modes from 0 up this query answers 100 or more, so its results can't be
  // mistaken for the table's 2, 4 and 5.
  LightSideQuery = [](int32_t index, int32_t mode) { return 100 + index + mode; };
  EXPECT_EQ(DeviceTable_Lookup(2, true), 102);  // a 0 entry asks the light side
  EXPECT_EQ(DeviceTable_Lookup(2, false), 4);
  EXPECT_THROW(DeviceTable_Lookup(9, false), ScriptUnwind);
  // The fixture does not reset these two globals, and settings is a local whose address must not
  // outlive the test.
  LightSideQuery = nullptr;
  globalRenderSettings = nullptr;
}

TEST_F(FormatEntryPointsTest, HookObjectActivationAppendsOneCallback) {
  device.hookDefaultValue = 44;
  ShortString listName;
  ShortString_InitWithLabel(listName, 1);
  ShortString_Assign(listName, "Main", 4);
  deviceHookCurrentName = &listName;
  DeviceHookObject a{};
  DeviceHookObject b{};
  ShortString_InitWithLabel(a.name, 75);
  ShortString_InitWithLabel(b.name, 75);
  EXPECT_TRUE(DeviceHookObject_Activate(&a));
  EXPECT_EQ(a.settingA, 44);
  EXPECT_EQ(a.settingB, 2);
  EXPECT_TRUE(DeviceHookObject_GetEnabled(&a));
  EXPECT_STREQ(ShortString_CStr(a.name), "Main");
  EXPECT_FALSE(DeviceHookObject_Activate(&a));  // already current
  EXPECT_TRUE(DeviceHookObject_Activate(&b));
  EXPECT_EQ(device.callbacks.count, 1u);  // first activation only

  Utf16TextSpan name{u"Renamed", 7};
  DeviceHookObject_SetName(&a, &name);
  Utf16TextSpan out{};
  DeviceHookObject_GetName(&a, &out);
  EXPECT_EQ(std::u16string(out.data, out.length), u"Renamed");
  // GetName hands over a buffer the caller must release; the span's data is const, hence the cast.
  MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);
  EXPECT_FALSE(DeviceHookObject_QueryProvider(&a, &name));  // no provider: logged, false
  ShortString_Destroy(a.name);
  ShortString_Destroy(b.name);
  ShortString_Destroy(listName);
}

}  // namespace
}  // namespace orrery

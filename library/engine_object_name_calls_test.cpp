// Object names, instance-id lookups, the second set of GPU buffer entry
// points, slot table handles and the scene flag as scripts call them on a
// started library.
#include <gtest/gtest.h>

#include <string>

#include "gfx/device/recording_device_testing.h"
#include "gfx/gpu_buffer_object.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "objects/slot_table.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls entry points for names, instance ids, GPU buffers, slot handles and the scene flag by
// their script names, then checks both the returned values and the native state they leave.
// Objects are made through the script side and turned into native pointers, so a test can change a
// field directly and read it back through a call. The buffer test also inspects the calls recorded
// by the graphics device, clearing those records between steps so that each count covers only what
// follows.
class EngineObjectNameCallsTest : public ScriptCallTest {
protected:
    std::string NameOf(EngineObject* object) {
        ScriptStringView out{};
        Call<void>("EngineObject_GetNameString", object, &out);
        return TakeText(&out);
    }
};

TEST_F(EngineObjectNameCallsTest, NamesAndTheLoaderFlagAreReadAndSet) {
    EngineObject* lamp = ManagedToNativeObject(runtime->Keep(NewEntity(u"Lamp")));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(NameOf(lamp), "Lamp");
    // One character beyond ASCII shows the conversion: the UTF-16 unit 00E9 must come back as the
    // two UTF-8 bytes C3 A9.
    const std::u16string torch = u"Torch \u00e9";
    const ScriptStringView view = View(torch);
    Call<void>("EngineObject_SetNameFromString", lamp, &view);
    EXPECT_EQ(std::string(lamp->GetName()), "Torch \xc3\xa9");
    EXPECT_EQ(NameOf(lamp), "Torch \xc3\xa9");
    ScriptStringView none{};
    EXPECT_EQ(RaisedClass("EngineObject_GetNameString", static_cast<EngineObject*>(nullptr), &none),
              "System.NullReferenceException");
    // The raise must leave the caller's view as it was, still without data.
    EXPECT_EQ(none.data, nullptr);

    EXPECT_FALSE(Call<bool>("EngineObject_GetHeaderFlag", lamp));
    lamp->headerWord |= kObjectPersistentBit;
    EXPECT_TRUE(Call<bool>("EngineObject_GetHeaderFlag", lamp));
    // The bit was set directly in the header, so it is cleared again before the fixture tears
    // down.
    lamp->headerWord &= ~kObjectPersistentBit;
}

TEST_F(EngineObjectNameCallsTest, IdsAreTestedAndResolvedToWrappersOfTheirClass) {
    ScriptObject* wrapper = runtime->Keep(NewEntity(u"Lamp"));
    EngineObject* lamp = ManagedToNativeObject(wrapper);
    const int32_t id = lamp->instanceId, none = 0, unknown = -0x7FFFFFF0;
    EXPECT_TRUE(Call<bool>("InstanceId_Exists", &id));
    EXPECT_FALSE(Call<bool>("InstanceId_Exists", &none));
    EXPECT_FALSE(Call<bool>("InstanceId_Exists", &unknown));

    // Collecting before every allocation puts the lookups under the hardest conditions: they must
    // still return the very wrapper kept above, not a new one. It stays on for the rest of this
    // test.
    runtime->SetCollectBeforeEveryAllocation(true);
    for (const char* entry : {"InstanceId_GetManagedObject", "InstanceId_ToManagedObject"}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(Call<ScriptObject*>(entry, &id), wrapper);
        EXPECT_EQ(Call<ScriptObject*>(entry, &unknown), nullptr);
        EXPECT_EQ(Call<ScriptObject*>(entry, &none), nullptr);
    }

    // Starts as true so that the false expected below proves the call wrote it.
    bool isBase = true;
    EXPECT_EQ(Call<EngineObject*>("InstanceId_ResolveOfClass", &id, Type("GameEntity"), &isBase), lamp);
    EXPECT_FALSE(isBase);
    EXPECT_EQ(Call<EngineObject*>("InstanceId_ResolveOfClass", &id, Type("Camera"), &isBase), nullptr);
    EXPECT_EQ(Call<EngineObject*>("InstanceId_ResolveOfClass", &unknown, Type("GameEntity"), &isBase), nullptr);
    // The engine object base class is the one type that must turn isBase on; GameEntity, though it
    // matches the object, leaves it false.
    ScriptObject* baseType = runtime->ReflectionObject(runtime->engineObjectClass());
    Call<EngineObject*>("InstanceId_ResolveOfClass", &id, baseType, &isBase);
    EXPECT_TRUE(isBase);
}

TEST_F(EngineObjectNameCallsTest, BuffersAreMadeFromScriptFlagsAndGiveBackTheirDeviceBufferOnce) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    EditCapabilities(*device, [](DeviceCapabilities& c) { c.capabilityBits |= 1u << 14; });
    // Flag bits map to usage bits one by one, and some bring 0x10 along: 0x2 gives 0x40 | 0x10 =
    // 0x50. Flags 0x11 combine 0x20 and 0x10 into 0x30. When no known bit is set, as with 0 or
    // 0x60, the usage is 0x10.
    const struct {
        uint32_t flags;
        uint32_t usage;
    } kCases[] = {{0, 0x10},     {0x1, 0x20},  {0x2, 0x50},  {0x4, 0x90},   {0x8, 0x200},
                  {0x11, 0x30},  {0x100, 0x100}, {0x1F, 0x2F0}, {0x60, 0x10}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.flags);
        auto* buffer = Call<GpuBufferObject*>("GpuBufferObject_CreateMapped", int32_t{4}, int32_t{4}, c.flags,
                                              int32_t{0});
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->usage, c.usage);
        Call<void>("GpuBufferObject_Destroy", buffer);
    }
    // This buffer has a counter and the next one does not, which decides below which direction of
    // copy reaches the device.
    auto* counted = Call<GpuBufferObject*>("GpuBufferObject_CreateMapped", int32_t{4}, int32_t{4}, 0x2u, int32_t{3});
    auto* target = Call<GpuBufferObject*>("GpuBufferObject_CreateMapped", int32_t{4}, int32_t{4}, 0u, int32_t{4});
    EXPECT_EQ(counted->mode, 0u);  // mode 3 is made as 0
    EXPECT_EQ(target->mode, 4u);
    EXPECT_EQ(Call<uint32_t>("GpuBufferObject_GetIdValue", counted), counted->id);
    EXPECT_EQ(Call<uint32_t>("GpuBufferObject_GetIdValue", static_cast<GpuBufferObject*>(nullptr)), 0u);
    // A negative count or stride gives no buffer, and neither does 0x10000 x 0x10000, whose
    // product of 2^32 does not fit in 32 bits.
    for (auto [count, stride] : {std::pair{-1, 4}, {4, -1}, {0x10000, 0x10000}}) {
        SCOPED_TRACE(std::to_string(count) + " x " + std::to_string(stride));
        EXPECT_EQ(Call<GpuBufferObject*>("GpuBufferObject_CreateMapped", count, stride, 0u, int32_t{0}), nullptr);
    }

    // A misaligned offset is reported and still copied.
    LogCapture log;
    Call<void>("GpuBufferObject_CopyCountTo", counted, target, 6u);
    const auto copy = ExpectLastCall<device_call::CopyBufferCounter>(*device);
    EXPECT_EQ(copy.offset, 6u);
    EXPECT_EQ(copy.destination, target->device->handle);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
    // Cleared so that the zero count below covers only the reversed copy, not the one just
    // checked.
    device->ClearRecords();
    Call<void>("GpuBufferObject_CopyCountTo", target, counted, 0u);  // the source has no counter
    ExpectCallCount<device_call::CopyBufferCounter>(*device, 0);

    // Read before the release, which sets counted->device to null.
    const BufferHandle handle = counted->device->handle;
    device->ClearRecords();
    Call<void>("GpuBufferObject_DeviceRelease", counted);
    EXPECT_EQ(ExpectCall<device_call::DestroyBuffer>(*device).buffer, handle);
    EXPECT_EQ(counted->device, nullptr);
    Call<void>("GpuBufferObject_Destroy", counted);
    // Still one after Destroy: the earlier release already gave the device buffer back. This must
    // be checked before target is destroyed, since target still has a device buffer of its own.
    ExpectCallCount<device_call::DestroyBuffer>(*device, 1);
    Call<void>("GpuBufferObject_Destroy", target);
    Call<void>("GpuBufferObject_Destroy", static_cast<GpuBufferObject*>(nullptr));
}

TEST_F(EngineObjectNameCallsTest, SlotHandlesAreActiveWhileTheirCounterIsPositive) {
    SlotTable table, other;
    int object = 0;
    const SlotTableHandle live = SlotTable_Add(&table, &object), empty = SlotTable_Add(&table, nullptr);
    const SlotTableHandle foreign = SlotTable_Add(&other, &object);
    // The two adds filled slots 0 and 1, so index 2 lies just past the end.
    const SlotTableHandle past{&table, 0, 2};
    EXPECT_EQ(Call<int32_t>("SlotTableHandle_IsActive", &table, &live), 1);
    EXPECT_EQ(Call<int32_t>("SlotTableHandle_IsActive", &table, &empty), 0);
    // -2 marks a handle that does not belong to this table or names no slot in it, as distinct
    // from 0 for a valid slot that is not active.
    EXPECT_EQ(Call<int32_t>("SlotTableHandle_IsActive", &table, &foreign), -2);
    EXPECT_EQ(Call<int32_t>("SlotTableHandle_IsActive", &table, &past), -2);
    // The live slot's counter is 1, so the pending -1 brings it to 0 and the handle stops being
    // active; the pending amount is then reset so that it counts once.
    table.slots[0].pending = -1;  // taken in before the counter is read
    EXPECT_EQ(Call<int32_t>("SlotTableHandle_IsActive", &table, &live), 0);
    EXPECT_EQ(table.slots[0].pending, 0);
}

TEST_F(EngineObjectNameCallsTest, TheSceneFlagIsStoredAsZeroOrOne) {
    ASSERT_NE(GlobalSettingsRecord_Get(), nullptr);
    Call<void>("SceneSetting_SetFlag", true);
    // Read from the record itself, so the stored number is checked and not just the getter's bool.
    EXPECT_EQ(GlobalSettingsRecord_Get()->sceneFlag, 1);
    EXPECT_TRUE(Call<bool>("SceneSetting_GetFlag"));
    Call<void>("SceneSetting_SetFlag", false);
    EXPECT_FALSE(Call<bool>("SceneSetting_GetFlag"));
}

}  // namespace
}  // namespace orrery

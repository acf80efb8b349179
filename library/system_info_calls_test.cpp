// System facts and allocator statistics as scripts read them through a
// started library: the power status as level and state, memory size, the
// system's strings, capability fields and the temporary allocator's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bindings/gfx/system_info_bindings.h"
#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "platform/system_status.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "services/memory/temp_allocator.h"
#include "services/settings/option_store.h"
#include "objects/engine_forwarding.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {
namespace {

// Reads machine facts, capability fields, engine forwarders and allocator statistics through their
// script names. The expected values come from two sources: the same fact read natively, or a value
// the test first plants in a global such as the capability record, the option store or the power
// status. Those globals outlive a single call, so tests save what they change and put it back at
// the end. Texts come back through a ScriptStringView that TakeText turns into a string for
// comparison.
class SystemInfoCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        // Done here and not in the test body, so that a planted power status is dropped even when
        // an assertion ends the test early.
        Platform_ResetPowerStatus();
        ScriptCallTest::TearDown();
    }
};

TEST_F(SystemInfoCallsTest, ThePowerStatusGivesALevelAndAState) {
    // The level is percent / 100, so 50 gives 0.5, and 255 means the percentage is unknown. Only
    // an ac of 1 counts as plugged in, and then 100 percent turns charging into full. When the
    // status call itself fails, both answers are unknown whatever the readings say.
    const struct {
        uint8_t ac, percent;
        bool succeeds;
        float level;
        int32_t status;
    } cases[] = {
        {1, 50, true, 0.5f, kBatteryStatusCharging},
        {1, 100, true, 1.0f, kBatteryStatusFull},
        {0, 80, true, 0.8f, kBatteryStatusDischarging},
        {255, 80, true, 0.8f, kBatteryStatusDischarging},  // unknown line: on battery
        {1, 255, true, kBatteryLevelUnknown, kBatteryStatusCharging},
        {1, 100, false, kBatteryLevelUnknown, kBatteryStatusUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ac) + "/" + std::to_string(c.percent));
        Platform_SetPowerStatus({c.ac, c.percent}, c.succeeds);
        EXPECT_FLOAT_EQ(Call<float>("SystemInfo_GetBatteryLevel"), c.level);
        EXPECT_EQ(Call<int32_t>("SystemInfo_GetBatteryStatus"), c.status);
    }
}

TEST_F(SystemInfoCallsTest, MachineFactsAndCapabilityFields) {
    PlatformMemoryStatus memory{};
    // The caller fills in the structure's size before asking for the status.
    memory.length = sizeof(memory);
    ASSERT_TRUE(Platform_GetMemoryStatus(&memory));
    // Shifting by 20 divides by 1048576 and drops the remainder, so 8589934592 bytes read as 8192.
    EXPECT_EQ(Call<uint64_t>("SystemInfo_GetMemoryMegabytes"), memory.totalPhysicalBytes >> 20);
    EXPECT_GT(Call<uint64_t>("SystemInfo_GetMemoryMegabytes"), 0u);

    ScriptStringView text{};
    Call<void>("SystemInfo_GetDeviceString1", &text);
    EXPECT_EQ(TakeText(&text).rfind("Linux", 0), 0u);  // the system's name first
    Call<void>("SystemInfo_GetDeviceString2", &text);
    EXPECT_FALSE(TakeText(&text).empty());

    int32_t empty[4] = {};
    // The count starts at 9 over a real buffer, so a call that wrote nothing would be noticed. The
    // empty list keeps a non-null data pointer.
    ScriptArraySpan list{empty, 9};
    Call<void>("SystemInfo_GetEmptyList", uint64_t{1}, uint64_t{2}, uint64_t{3}, &list);
    EXPECT_EQ(list.count, 0);
    EXPECT_NE(list.data, nullptr);

    // The whole record is copied, as four of its fields are overwritten below and later checks
    // need the real ones.
    const CapabilityRecord saved = g_capabilityRecord;
    g_capabilityRecord.infoFloat = -2.75f;
    g_capabilityRecord.infoValue2 = 77;
    g_capabilityRecord.infoByteA = 3;
    g_capabilityRecord.infoByteB = 9;
    // Rounding down would give -3 here, which is why the planted value is negative with a
    // fraction.
    EXPECT_EQ(Call<int32_t>("SystemInfo_GetCapabilityFloatAsInt"), -2);  // toward zero
    EXPECT_EQ(Call<uint32_t>("SystemInfo_GetCapabilityValue2"), 77u);
    EXPECT_FALSE(Call<bool>("SystemInfo_IsCapabilityByteZero"));
    EXPECT_EQ(Call<uint8_t>("SystemInfo_GetCapabilityByte"), 9);
    g_capabilityRecord = saved;
    EXPECT_EQ(Call<int32_t>("SystemInfo_GetDeviceKind"), GetGraphicsDeviceCapabilities().deviceKind);
    EXPECT_EQ(Call<bool>("SystemInfo_IsDeviceKindNot4"), GetGraphicsDeviceCapabilities().deviceKind != 4);
    g_systemInfoMode = 2;
    EXPECT_TRUE(Call<bool>("SystemInfo_IsModeTwo"));
    g_systemInfoMode = 0;
    EXPECT_EQ(Call<int32_t>("SystemInfo_GetMode"), 0);

    // The pair takes 16 bytes and the seventeenth is a guard. After the 0xAA fill, byte 15 must
    // have become zero and byte 16 must be unchanged, which shows that the write ends exactly at
    // the pair.
    uint8_t pair[17];
    std::memset(pair, 0xAA, sizeof(pair));
    Call<void>("Engine_GetZeroPair", static_cast<void*>(pair));
    EXPECT_EQ(pair[15], 0);
    EXPECT_EQ(pair[16], 0xAA);
    LogCapture log;
    const std::u16string ignored(u"ignored");
    const ScriptStringView view = View(ignored);
    Call<void>("Engine_LogNotSupported1", &view);
    Call<void>("Engine_LogNotSupported3");
    // Each call logs one entry, and the recorded line numbers tell the two apart.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].line, 57);
    EXPECT_EQ(log.Entries()[1].line, 106);
    EXPECT_EQ(log.Entries()[1].kind, kLogKindError);
}

TEST_F(SystemInfoCallsTest, AllocatorStatisticsAndTheTemporaryBlockSize) {
    const uint64_t a = Call<uint64_t>("Memory_GetStatA");
    const uint64_t b = Call<uint64_t>("Memory_GetStatB");
    // The difference below is unsigned, so this order is what keeps it from wrapping around.
    EXPECT_GE(b, a);
    EXPECT_EQ(Call<uint64_t>("Memory_GetStatDifference"), b - a);
    int64_t blocks = -1;
    void* block = MemoryLabel_Allocate(1000, 16, 61, __FILE__, __LINE__);
    const uint64_t bytes = Call<uint64_t>("Memory_GetStatForLabel", &blocks, 61);
    // Only lower bounds are checked, because other allocations may be live under the same label.
    EXPECT_GE(bytes, 1000u);
    EXPECT_GE(blocks, 1);
    MemoryLabel_Release(block, 61, __FILE__, __LINE__);
    // A label of -1 matches no allocator label: the byte total is 0 and the block count from the
    // previous call is overwritten with 0.
    EXPECT_EQ(Call<uint64_t>("Memory_GetStatForLabel", &blocks, -1), 0u);
    EXPECT_EQ(blocks, 0);

    const uint32_t configured = g_tempAllocatorConfiguredBlockSize;
    // The size in force can differ from the configured one, so this is the value restored at the
    // end.
    const uint32_t saved = TempAllocator_SizeRecord()->blockSize;
    EXPECT_TRUE(Call<bool>("Memory_SetTempAllocatorSize", configured + 4096));
    EXPECT_EQ(Call<uint32_t>("Memory_GetTempAllocatorBlockSize"), configured + 4096);
    EXPECT_TRUE(Call<bool>("Memory_SetTempAllocatorSize", 16u));  // never below the configured size
    EXPECT_EQ(Call<uint32_t>("Memory_GetTempAllocatorBlockSize"), configured);
    TempAllocator_SetBlockSize(saved);
}

TEST_F(SystemInfoCallsTest, FurtherFactsForwardersAndTheEngineSingleton) {
    ScriptStringView text{};
    Call<void>("SystemInfo_GetDeviceString6", &text);
    EXPECT_EQ(TakeText(&text), "Linux");
    Call<void>("SystemInfo_GetDeviceString7", &text);
    EXPECT_FALSE(TakeText(&text).empty());  // "C" at least
    Call<void>("SystemInfo_GetDeviceString5", &text);
    EXPECT_EQ(TakeText(&text), Platform_SystemText(5));
    EXPECT_GE(Call<int32_t>("SystemInfo_ForwardA"), 1);
    EXPECT_GE(Call<int32_t>("SystemInfo_ForwardB"), 0);
    EXPECT_EQ(Call<bool>("SystemInfo_QueryServiceFlag"), g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice));
    Call<void>("SystemInfo_ForwardC", uint64_t{3}, uint64_t{4});
    EXPECT_EQ(g_engineForwardLog.routine, kSystemInfoForwardRoutine);
    EXPECT_EQ(g_engineForwardLog.words[1], 4u);

    const CapabilityRecord saved = g_capabilityRecord;
    // 0x8001 sets only bits within the low 16 and maps to 1, while 0x10000 is bit 16 and maps to
    // 2. Bit 40 lies above the low 32, so narrowing the word to 32 bits would turn the expected 3
    // into 0.
    const struct {
        uint64_t features;
        int32_t mapped;
    } kFeatureWords[] = {{0, 0}, {0x8001, 1}, {0x10000, 2}, {uint64_t{1} << 40, 3}};
    for (const auto& c : kFeatureWords) {
        g_capabilityRecord.graphicsFeatures = c.features;
        EXPECT_EQ(Call<int32_t>("SystemInfo_MapFeatureFlags"), c.mapped) << c.features;
    }
    ShortString_AssignCString(g_capabilityRecord.infoTexts[0], "Recording device");
    // Together the three texts cover a short one, an untouched one that reads as empty, and one
    // too long for the inline buffer.
    ShortString_AssignCString(g_capabilityRecord.infoTexts[2], "a version text longer than the inline capacity");
    const char* const kStrings[] = {"SystemInfo_GetCapabilityString1", "SystemInfo_GetCapabilityString2",
                                    "SystemInfo_GetCapabilityString3"};
    const char* const kExpected[] = {"Recording device", "", "a version text longer than the inline capacity"};
    for (int i = 0; i < 3; ++i) {
        Call<void>(kStrings[i], &text);
        EXPECT_EQ(TakeText(&text), kExpected[i]);
    }
    EXPECT_STREQ(ShortString_CStr(g_capabilityRecord.infoTexts[2]), kExpected[2]);  // copied, not taken
    // The long text does not fit inline, so the strings are destroyed before the saved record is
    // assigned over them.
    for (ShortString& s : g_capabilityRecord.infoTexts) ShortString_Destroy(s);
    g_capabilityRecord = saved;

    EXPECT_EQ(Call<void*>("Engine_GetGlobalObject"), EngineForward_GlobalObject());
    // The two bytes are the UTF-8 form of one accented letter, so the check below also covers the
    // conversion to the script's UTF-16 and back.
    OptionStore_Set(OptionStore_Global(), "engineQueryTest", "value \xc3\xa9");
    const std::u16string name = u"engineQueryTest", missing = u"engineQueryMissing";
    const ScriptStringView nameView = View(name), missingView = View(missing);
    Call<void>("Engine_GetStringFromManaged", &nameView, &text);
    EXPECT_EQ(TakeText(&text), "value \xc3\xa9");
    // The view still describes the previous answer; a missing option must reset it to null and 0
    // rather than leave it alone.
    Call<void>("Engine_GetStringFromManaged", &missingView, &text);
    EXPECT_EQ(text.data, nullptr);
    EXPECT_EQ(text.length, 0);
    OptionStore_Remove(OptionStore_Global(), "engineQueryTest");
    Call<void>("Engine_GetStringResult", &text);
    EXPECT_EQ(TakeText(&text), kEngineVersionText);

    EngineSingleton* singleton = Engine_Singleton();
    // The counter runs on for as long as the singleton lives, so the test compares with its value
    // before the call.
    const uint64_t calls = singleton->calls;
    Call<void>("Engine_CallSingletonMethod", uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{4}, uint64_t{5});
    EXPECT_EQ(Engine_Singleton(), singleton);  // made once
    EXPECT_EQ(singleton->calls, calls + 1);
    EXPECT_EQ(singleton->lastArguments[4], 5u);
}

TEST_F(SystemInfoCallsTest, HubServicesAndTheConfiguredTemporarySize) {
    // A live block under label 61 keeps the compared counts from both being zero.
    void* block = MemoryLabel_Allocate(100, 16, 61, __FILE__, __LINE__);
    EXPECT_EQ(Call<uint64_t>("Memory_ForwardA", 61), static_cast<uint64_t>(AllocatorHub_LabelStats(61).blocks));
    EXPECT_EQ(Call<uint64_t>("Memory_ForwardB", 61), static_cast<uint64_t>(AllocatorHub_LabelStats(61).bytes));
    EXPECT_GE(Call<uint64_t>("Memory_ForwardA", 61), 1u);
    MemoryLabel_Release(block, 61, __FILE__, __LINE__);
    // The service answers with the index of the allocator that serves the label, which need not
    // equal the label.
    EXPECT_EQ(Call<uint32_t>("Memory_CallHubService", 61),
              AllocatorHub_GetAllocatorForLabel(LabelledAllocator_Instance(), 61)->Index());

    const uint32_t saved = TempAllocator_SizeRecord()->blockSize;
    const uint32_t configured = g_tempAllocatorConfiguredBlockSize;
    // The result is the larger of the request and a floor. The floor is the setting when it parses
    // as a 32-bit number and the configured size otherwise: 4096 against 1048576 gives 1048576,
    // while 99999999999 exceeds 4294967295 and is ignored.
    const struct {
        const char* setting;  // null: none
        uint32_t requested;
        uint32_t size;
    } kCases[] = {
        {"1048576", 4096, 1048576},         // the setting is the floor
        {"1048576", 2097152, 2097152},      // a larger request wins
        {"not a number", 16, configured},   // an unreadable setting: the default
        {"99999999999", 16, configured},    // past 32 bits: the default
        {nullptr, 16, configured},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "none");
        // Clearing the setting first keeps one case's text from reaching the next, which matters
        // for the case that has none.
        OptionStore_Remove(OptionStore_Global(), kTempAllocatorSizeSetting);
        if (c.setting != nullptr) OptionStore_Set(OptionStore_Global(), kTempAllocatorSizeSetting, c.setting);
        EXPECT_TRUE(Call<bool>("Memory_SetTempAllocatorSize", c.requested));
        EXPECT_EQ(Call<uint32_t>("Memory_GetTempAllocatorBlockSize"), c.size);
    }
    OptionStore_Remove(OptionStore_Global(), kTempAllocatorSizeSetting);
    TempAllocator_SetBlockSize(saved);
}

}  // namespace
}  // namespace orrery

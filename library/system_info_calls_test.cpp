// System facts and allocator statistics as scripts read them through a
// started library: the power status as level and state, memory size, the
// system's strings, capability fields and the temporary allocator's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bindings/script2/system_info_bindings.h"
#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "platform/system_status.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "services/memory/temp_allocator.h"

namespace orrery {
namespace {

class SystemInfoCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        Platform_ResetPowerStatus();
        ScriptCallTest::TearDown();
    }
};

TEST_F(SystemInfoCallsTest, ThePowerStatusGivesALevelAndAState) {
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
    memory.length = sizeof(memory);
    ASSERT_TRUE(Platform_GetMemoryStatus(&memory));
    EXPECT_EQ(Call<uint64_t>("SystemInfo_GetMemoryMegabytes"), memory.totalPhysicalBytes >> 20);
    EXPECT_GT(Call<uint64_t>("SystemInfo_GetMemoryMegabytes"), 0u);

    ScriptStringView text{};
    Call<void>("SystemInfo_GetDeviceString1", &text);
    EXPECT_EQ(TakeText(&text).rfind("Linux", 0), 0u);  // the system's name first
    Call<void>("SystemInfo_GetDeviceString2", &text);
    EXPECT_FALSE(TakeText(&text).empty());

    int32_t empty[4] = {};
    ScriptArraySpan list{empty, 9};
    Call<void>("SystemInfo_GetEmptyList", uint64_t{1}, uint64_t{2}, uint64_t{3}, &list);
    EXPECT_EQ(list.count, 0);
    EXPECT_NE(list.data, nullptr);

    const CapabilityRecord saved = g_capabilityRecord;
    g_capabilityRecord.infoFloat = -2.75f;
    g_capabilityRecord.infoValue2 = 77;
    g_capabilityRecord.infoByteA = 3;
    g_capabilityRecord.infoByteB = 9;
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
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].line, 57);
    EXPECT_EQ(log.Entries()[1].line, 106);
    EXPECT_EQ(log.Entries()[1].kind, kLogKindError);
}

TEST_F(SystemInfoCallsTest, AllocatorStatisticsAndTheTemporaryBlockSize) {
    const uint64_t a = Call<uint64_t>("Memory_GetStatA");
    const uint64_t b = Call<uint64_t>("Memory_GetStatB");
    EXPECT_GE(b, a);
    EXPECT_EQ(Call<uint64_t>("Memory_GetStatDifference"), b - a);
    int64_t blocks = -1;
    void* block = MemoryLabel_Allocate(1000, 16, 61, __FILE__, __LINE__);
    const uint64_t bytes = Call<uint64_t>("Memory_GetStatForLabel", &blocks, 61);
    EXPECT_GE(bytes, 1000u);
    EXPECT_GE(blocks, 1);
    MemoryLabel_Release(block, 61, __FILE__, __LINE__);
    EXPECT_EQ(Call<uint64_t>("Memory_GetStatForLabel", &blocks, -1), 0u);
    EXPECT_EQ(blocks, 0);

    const uint32_t configured = g_tempAllocatorConfiguredBlockSize;
    const uint32_t saved = TempAllocator_SizeRecord()->blockSize;
    EXPECT_TRUE(Call<bool>("Memory_SetTempAllocatorSize", configured + 4096));
    EXPECT_EQ(Call<uint32_t>("Memory_GetTempAllocatorBlockSize"), configured + 4096);
    EXPECT_TRUE(Call<bool>("Memory_SetTempAllocatorSize", 16u));  // never below the configured size
    EXPECT_EQ(Call<uint32_t>("Memory_GetTempAllocatorBlockSize"), configured);
    TempAllocator_SetBlockSize(saved);
}

}  // namespace
}  // namespace orrery

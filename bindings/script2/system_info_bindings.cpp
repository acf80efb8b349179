/*
 * Answers script queries about the machine, the graphics device and the engine's allocators,
 * mostly by reading a platform call or a global record at the moment of the call. Nothing is
 * cached here, so two calls may give different answers. Failures come back as ordinary values,
 * such as -1 for the battery level or 0 for memory, rather than as script exceptions. Queries
 * without an implementation log an error through one shared helper.
 */
#include "bindings/script2/system_info_bindings.h"

#include <algorithm>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"
#include "platform/system_status.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "services/memory/temp_allocator.h"

namespace orrery {

// Starts at 0, so SystemInfo_IsModeTwo answers false until something assigns 2.
int32_t g_systemInfoMode = 0;

namespace {

// The level the power status gives, or kBatteryLevelUnknown.
float BatteryLevel(const PlatformPowerStatus& status) {
    // The percentage becomes a fraction: 50 gives 0.5 and 100 gives 1.0. The unknown marker must
    // be caught first, or it would be scaled like a real percentage.
    return status.batteryPercent != kPowerStatusUnknown ? status.batteryPercent / kBatteryPercentScale
                                                        : kBatteryLevelUnknown;
}

// The caller supplies the line, so the reports can be told apart although file, message and kind
// are the same for each.
void LogNotSupported(int32_t line) {
    LogRecord record;
    record.message = "this query is not supported on this platform";
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindError;
    record.instanceId = -1;
    LogReport(record);
}

// Exists only to give the empty list an address; its value is not read in this file.
int32_t g_emptyListElement = 0;

}  // namespace

// --- Machine and device --------------------------------------------------------------

void SystemInfo_GetEmptyList(uint64_t, uint64_t, uint64_t, ScriptArraySpan* out) {
    // The span has a real address even though its count is 0, so a reader that tests the pointer
    // sees an empty list and not a missing one.
    out->data = &g_emptyListElement;
    out->count = 0;
}

float SystemInfo_GetBatteryLevel() {
    PlatformPowerStatus status{};
    // A failed query and a successful one without a percentage both answer -1, so the caller
    // cannot tell them apart.
    return Platform_GetPowerStatus(&status) ? BatteryLevel(status) : kBatteryLevelUnknown;
}

int32_t SystemInfo_GetBatteryStatus() {
    PlatformPowerStatus status{};
    if (!Platform_GetPowerStatus(&status)) return kBatteryStatusUnknown;
    // Only a known, non-zero line status counts as plugged in. Plugged in at 100 percent gives 1.0
    // and so Full (4); at 80 percent it gives Charging (1), as does an unknown percentage, whose
    // level is -1. An unknown line status falls through to Discharging (2).
    if (status.acLineStatus != 0 && status.acLineStatus != kPowerStatusUnknown)
        return BatteryLevel(status) >= 1.0f ? kBatteryStatusFull : kBatteryStatusCharging;
    return kBatteryStatusDischarging;
}

uint64_t SystemInfo_GetMemoryMegabytes() {
    PlatformMemoryStatus status{};
    // The structure states its own size before the query is made.
    status.length = sizeof(status);
    // Shifting by 20 divides by 1048576 and rounds down: 17179869184 bytes give 16384. A failed
    // query gives 0.
    return Platform_GetMemoryStatus(&status) ? status.totalPhysicalBytes >> 20 : 0;
}

namespace {
// The index selects which string the platform writes, and the buffer size goes along to bound it.
// The UTF-8 to UTF-16 step happens while the stack buffer is still alive.
void DeviceString(int32_t index, ScriptStringView* out) {
    char text[256];
    Platform_QuerySystemString(index, text, sizeof(text));
    Utf16Result(out, text);
}
}  // namespace

void SystemInfo_GetDeviceString1(ScriptStringView* out) { DeviceString(1, out); }
void SystemInfo_GetDeviceString2(ScriptStringView* out) { DeviceString(2, out); }
void SystemInfo_GetDeviceString3(ScriptStringView* out) { DeviceString(3, out); }
void SystemInfo_GetDeviceString4(ScriptStringView* out) { DeviceString(4, out); }

bool SystemInfo_IsDeviceKindNot4() { return GetGraphicsDeviceCapabilities().deviceKind != 4; }
int32_t SystemInfo_GetDeviceKind() { return GetGraphicsDeviceCapabilities().deviceKind; }

// The cast drops the fraction, so 4.9 reads as 4.
int32_t SystemInfo_GetCapabilityFloatAsInt() { return static_cast<int32_t>(g_capabilityRecord.infoFloat); }
uint32_t SystemInfo_GetCapabilityValue1() { return g_capabilityRecord.infoValue1; }
uint32_t SystemInfo_GetCapabilityValue2() { return g_capabilityRecord.infoValue2; }
// True for a zero byte, the reverse of the usual flag test. SystemInfo_GetCapabilityByte reads a
// different field, so the two are not opposites of each other.
bool SystemInfo_IsCapabilityByteZero() { return g_capabilityRecord.infoByteA == 0; }
uint8_t SystemInfo_GetCapabilityByte() { return g_capabilityRecord.infoByteB; }
bool SystemInfo_IsModeTwo() { return g_systemInfoMode == 2; }
int32_t SystemInfo_GetMode() { return g_systemInfoMode; }

// --- Engine-wide values ----------------------------------------------------------------

void Engine_GetZeroPair(void* out) { std::memset(out, 0, 16); }

// The argument is still converted, then discarded at the end of the inner block, before the report
// is made.
void Engine_LogNotSupported1(const ScriptStringView* argument) {
    { ScriptTextArg unused(argument); }
    LogNotSupported(kNotSupportedLines[0]);
}
void Engine_LogNotSupported2() { LogNotSupported(kNotSupportedLines[1]); }
void Engine_LogNotSupported3() { LogNotSupported(kNotSupportedLines[2]); }

// --- Memory statistics ---------------------------------------------------------------------

uint64_t Memory_GetStatA() { return AllocatorHub_StatA(LabelledAllocator_Instance()); }
uint64_t Memory_GetStatB() { return AllocatorHub_StatB(LabelledAllocator_Instance()); }
// The two statistics come from separate calls on the same hub, not one snapshot. With A at 300 and
// B at 1000 the result is 700.
uint64_t Memory_GetStatDifference() {
    const LabelledAllocator* hub = LabelledAllocator_Instance();
    return AllocatorHub_StatB(hub) - AllocatorHub_StatA(hub);
}
uint64_t Memory_GetStatForLabel(int64_t* blocks, int32_t label) {
    return AllocatorHub_StatForLabel(LabelledAllocator_Instance(), blocks, label);
}

// Never below the configured size.
bool Memory_SetTempAllocatorSize(uint32_t requested) {
    // Without a temporary allocator nothing is changed and the script gets false.
    if (LabelledAllocator_Instance()->tempAllocator == nullptr) return false;
    // The configured size is a floor: with 4096 configured, a request for 1024 sets 4096 and one
    // for 8192 sets 8192. The answer is true either way, so a script has to read the block size
    // back to learn what was applied.
    TempAllocator_SetBlockSize(std::max(g_tempAllocatorConfiguredBlockSize, requested));
    return true;
}

uint32_t Memory_GetTempAllocatorBlockSize() {
    // Answers 0 before the size record is touched when there is no temporary allocator.
    if (LabelledAllocator_Instance()->tempAllocator == nullptr) return 0;
    return TempAllocator_SizeRecord()->blockSize;
}

// The array is static, so the entries outlive the call that returns them.
BindingTable SystemInfoBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(SystemInfo_GetEmptyList),
        ORRERY_ENTRY_POINT(SystemInfo_GetBatteryLevel),
        ORRERY_ENTRY_POINT(SystemInfo_GetBatteryStatus),
        ORRERY_ENTRY_POINT(SystemInfo_GetMemoryMegabytes),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString1),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString2),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString3),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString4),
        ORRERY_ENTRY_POINT(SystemInfo_IsDeviceKindNot4),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceKind),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityFloatAsInt),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityValue1),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityValue2),
        ORRERY_ENTRY_POINT(SystemInfo_IsCapabilityByteZero),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityByte),
        ORRERY_ENTRY_POINT(SystemInfo_IsModeTwo),
        ORRERY_ENTRY_POINT(SystemInfo_GetMode),
        ORRERY_ENTRY_POINT(Engine_GetZeroPair),
        ORRERY_ENTRY_POINT(Engine_LogNotSupported1),
        ORRERY_ENTRY_POINT(Engine_LogNotSupported2),
        ORRERY_ENTRY_POINT(Engine_LogNotSupported3),
        ORRERY_ENTRY_POINT(Memory_GetStatA),
        ORRERY_ENTRY_POINT(Memory_GetStatB),
        ORRERY_ENTRY_POINT(Memory_GetStatDifference),
        ORRERY_ENTRY_POINT(Memory_GetStatForLabel),
        ORRERY_ENTRY_POINT(Memory_SetTempAllocatorSize),
        ORRERY_ENTRY_POINT(Memory_GetTempAllocatorBlockSize),
    };
    return kTable;
}

}  // namespace orrery

/*
 * Answers script queries about the machine, the graphics device, the engine and its allocators,
 * mostly by reading a platform call or a shared record and converting the result. Failed battery
 * and memory queries come back as fixed fallback values rather than as errors. Text leaves as
 * UTF-16 through the caller's string view. State kept here is small: the mode value, the lazily
 * created singleton that records calls, and one placeholder element for empty lists. The temporary
 * allocator's size is settled from a start-up option, a built-in default and the script's request.
 */
#include "bindings/gfx/system_info_bindings.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <new>

#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"
#include "objects/engine_forwarding.h"
#include "platform/system_status.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/utf16_text.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "services/memory/lazy_global.h"
#include "services/memory/temp_allocator.h"
#include "services/settings/option_store.h"

namespace orrery {

// Starts at 0, so SystemInfo_IsModeTwo answers false until something stores 2 here.
int32_t g_systemInfoMode = 0;

namespace {

// The level the power status gives, or kBatteryLevelUnknown.
float BatteryLevel(const PlatformPowerStatus& status) {
    // The unknown marker is tested before the division, otherwise it would come out as a level.
    // The scale is a float, so the fraction survives: 87 percent gives 0.87.
    return status.batteryPercent != kPowerStatusUnknown ? status.batteryPercent / kBatteryPercentScale
                                                        : kBatteryLevelUnknown;
}

// The line is passed in rather than taken from __LINE__, so reports carry the fixed numbers in
// kNotSupportedLines however the code here moves. An instance id of -1 goes with them, as no
// object is involved.
void LogNotSupported(int32_t line) {
    LogRecord record;
    record.message = "this query is not supported on this platform";
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindError;
    record.instanceId = -1;
    LogReport(record);
}

// Gives the empty list a real address to point at, so its data pointer is not null even though its
// count is 0.
int32_t g_emptyListElement = 0;

}  // namespace

// --- Machine and device --------------------------------------------------------------

void SystemInfo_GetEmptyList(uint64_t, uint64_t, uint64_t, ScriptArraySpan* out) {
    out->data = &g_emptyListElement;
    out->count = 0;
}

float SystemInfo_GetBatteryLevel() {
    PlatformPowerStatus status{};
    // The status is read only after the platform call succeeds; a failed call and an unknown
    // percentage give the same answer, -1.
    return Platform_GetPowerStatus(&status) ? BatteryLevel(status) : kBatteryLevelUnknown;
}

int32_t SystemInfo_GetBatteryStatus() {
    PlatformPowerStatus status{};
    if (!Platform_GetPowerStatus(&status)) return kBatteryStatusUnknown;
    // On mains power the level decides: 100 percent gives exactly 1.0 and answers full (4), while
    // 80 percent gives 0.8 and answers charging (1). An unknown percentage becomes -1 and so also
    // counts as charging. A line status of zero or unknown falls through to discharging (2).
    if (status.acLineStatus != 0 && status.acLineStatus != kPowerStatusUnknown)
        return BatteryLevel(status) >= 1.0f ? kBatteryStatusFull : kBatteryStatusCharging;
    return kBatteryStatusDischarging;
}

uint64_t SystemInfo_GetMemoryMegabytes() {
    PlatformMemoryStatus status{};
    // The structure's size is filled in before the call, so the callee can tell which layout it
    // was handed.
    status.length = sizeof(status);
    // Shifting by 20 divides by 1048576 and drops the remainder: 8589934592 bytes give 8192. A
    // result of 0 means the query failed or found less than one megabyte.
    return Platform_GetMemoryStatus(&status) ? status.totalPhysicalBytes >> 20 : 0;
}

namespace {
// Strings 1 to 4 share this path, with the index selecting the text and 256 bytes of stack as its
// upper limit. Strings 5 to 7 convert what Platform_SystemText returns and need no buffer here.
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
void SystemInfo_GetDeviceString5(ScriptStringView* out) { Utf16Result(out, Platform_SystemText(5)); }
void SystemInfo_GetDeviceString6(ScriptStringView* out) { Utf16Result(out, Platform_SystemText(6)); }
void SystemInfo_GetDeviceString7(ScriptStringView* out) { Utf16Result(out, Platform_SystemText(7)); }

// The processor facts beside the architecture (the second string).
int32_t SystemInfo_ForwardA() { return Platform_ProcessorCount(); }
int32_t SystemInfo_ForwardB() { return Platform_ProcessorFrequencyMHz(); }

// The null test must stay first, because it keeps XrDevice_IsActive from being called without a
// device.
bool SystemInfo_QueryServiceFlag() { return g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice); }

void SystemInfo_ForwardC(uint64_t a, uint64_t b) { EngineForward_Plain(kSystemInfoForwardRoutine, a, b); }

// 0: no features; 1: only features 0 to 15; 2: some of 16 to 31; 3: some of 32 and up.
int32_t SystemInfo_ClassifyFlags(uint64_t flags) {
    if (flags == 0) return 0;
    // The highest occupied group wins, so the tests run from the top down. A word with bits 0 and
    // 32 set gives 3, 0x10001 gives 2 and 0x8000 gives 1. Past this line the upper half is known
    // to be zero, so the shift by 16 sees bits 16 to 31 alone.
    if ((flags >> 32) != 0) return 3;
    return (flags >> 16) != 0 ? 2 : 1;
}
int32_t SystemInfo_MapFeatureFlags() {
    // The class is always 0 to 3, which keeps the index inside the four-entry table. A new class
    // would need a new table entry as well.
    return kFeatureClassValues[SystemInfo_ClassifyFlags(g_capabilityRecord.graphicsFeatures)];
}

bool SystemInfo_IsDeviceKindNot4() { return GetGraphicsDeviceCapabilities().deviceKind != 4; }
int32_t SystemInfo_GetDeviceKind() { return GetGraphicsDeviceCapabilities().deviceKind; }

// The cast drops the fraction, so 4.6 gives 4. The stored value has to fit an int32_t for the
// conversion to be defined.
int32_t SystemInfo_GetCapabilityFloatAsInt() { return static_cast<int32_t>(g_capabilityRecord.infoFloat); }
uint32_t SystemInfo_GetCapabilityValue1() { return g_capabilityRecord.infoValue1; }
uint32_t SystemInfo_GetCapabilityValue2() { return g_capabilityRecord.infoValue2; }
namespace {
// A copy of the text under its own label, returned as UTF-16.
void CapabilityString(int index, ScriptStringView* out) {
    ShortString copy;
    // The copy belongs to this function: it must outlive the conversion on the next line and is
    // destroyed right after it.
    ShortString_CopyConstruct(copy, g_capabilityRecord.infoTexts[index]);
    Utf16Buffer_FromUtf8(out, ShortString_CStr(copy), ShortString_Size(copy));
    ShortString_Destroy(copy);
}
}  // namespace

// The script names count from one while infoTexts counts from zero, so string 1 reads entry 0.
void SystemInfo_GetCapabilityString1(ScriptStringView* out) { CapabilityString(0, out); }
void SystemInfo_GetCapabilityString2(ScriptStringView* out) { CapabilityString(1, out); }
void SystemInfo_GetCapabilityString3(ScriptStringView* out) { CapabilityString(2, out); }
bool SystemInfo_IsCapabilityByteZero() { return g_capabilityRecord.infoByteA == 0; }
uint8_t SystemInfo_GetCapabilityByte() { return g_capabilityRecord.infoByteB; }
bool SystemInfo_IsModeTwo() { return g_systemInfoMode == 2; }
int32_t SystemInfo_GetMode() { return g_systemInfoMode; }

// --- Engine-wide values ----------------------------------------------------------------

void Engine_GetZeroPair(void* out) { std::memset(out, 0, 16); }

void* Engine_GetGlobalObject() { return EngineForward_GlobalObject(); }

// The start-up option of that name (its first value), or null.
const char* Engine_QueryByName(const char* name) { return OptionStore_FirstValue(OptionStore_Global(), name, 0); }

void Engine_GetStringFromManaged(const ScriptStringView* name, ScriptStringView* out) {
    // The converted name stays alive to the end of the function, which keeps the c_str() pointer
    // valid during the lookup.
    ScriptTextArg text(name);
    const char* value = Engine_QueryByName(text.c_str());
    // A missing option is reported as a null view of length 0, without going through the
    // conversion, since strlen must not see a null pointer.
    if (value != nullptr) {
        Utf16Buffer_FromUtf8(out, value, std::strlen(value));
    } else {
        *out = ScriptStringView{nullptr, 0};
    }
}

// The engine's name.
void Engine_QueryString(ShortString* out) {
    // Initialises the string itself, so callers pass one that is not yet set up, and they must
    // destroy it afterwards, as Engine_GetStringResult does.
    ShortString_InitWithLabel(*out, kBindingTempLabel);
    ShortString_AssignCString(*out, kEngineVersionText);
}

void Engine_GetStringResult(ScriptStringView* out) {
    ShortString text;
    Engine_QueryString(&text);
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
}

EngineSingleton* Engine_Singleton() {
    // The static pointer outlives the call, which lets the helper find an object it made earlier.
    // The lambda constructs the singleton in storage of the size passed here, so its words and its
    // call count start at zero.
    static void* s_singleton = nullptr;
    return static_cast<EngineSingleton*>(LazyGlobal_Create(&s_singleton, sizeof(EngineSingleton),
                                                           [](void* p) { new (p) EngineSingleton(); }));
}

void Singleton_Invoke(EngineSingleton* singleton, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
    const uint64_t arguments[5] = {a, b, c, d, e};
    // Both arrays hold five 64-bit words, so the copy is exactly 40 bytes. Each call overwrites
    // the words of the one before; just the counter accumulates.
    std::memcpy(singleton->lastArguments, arguments, sizeof arguments);
    ++singleton->calls;
}

void Engine_CallSingletonMethod(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
    Singleton_Invoke(Engine_Singleton(), a, b, c, d, e);
}

// The argument is converted and dropped in its own scope before the report is written, and its
// text has no influence on the message.
void Engine_LogNotSupported1(const ScriptStringView* argument) {
    { ScriptTextArg unused(argument); }
    LogNotSupported(kNotSupportedLines[0]);
}
void Engine_LogNotSupported2() { LogNotSupported(kNotSupportedLines[1]); }
void Engine_LogNotSupported3() { LogNotSupported(kNotSupportedLines[2]); }

// --- Memory statistics ---------------------------------------------------------------------

uint64_t Memory_GetStatA() { return AllocatorHub_StatA(LabelledAllocator_Instance()); }
uint64_t Memory_GetStatB() { return AllocatorHub_StatB(LabelledAllocator_Instance()); }
uint64_t Memory_GetStatDifference() {
    // The hub is fetched once so both figures come from the same object. The subtraction is
    // unsigned, so it is meaningful while B is at least A: with B at 100 and A at 30 it gives 70.
    const LabelledAllocator* hub = LabelledAllocator_Instance();
    return AllocatorHub_StatB(hub) - AllocatorHub_StatA(hub);
}
uint64_t Memory_GetStatForLabel(int64_t* blocks, int32_t label) {
    // The blocks pointer is handed on as it came; this function neither reads nor writes through
    // it.
    return AllocatorHub_StatForLabel(LabelledAllocator_Instance(), blocks, label);
}

// The allocator serving the label (its index in the hub).
uint32_t Memory_CallHubService(int32_t label) {
    const LabelAllocator* allocator =
        AllocatorHub_GetAllocatorForLabel(LabelledAllocator_Instance(), static_cast<MemoryLabel>(label));
    // A label without an allocator answers 0 instead of dereferencing null.
    return allocator != nullptr ? allocator->Index() : 0;
}

uint64_t Memory_ForwardA(int32_t label) {
    // This function and the next take one field each from the same per-label record, so a caller
    // wanting both looks it up twice.
    return static_cast<uint64_t>(AllocatorHub_LabelStats(static_cast<MemoryLabel>(label)).blocks);
}
uint64_t Memory_ForwardB(int32_t label) {
    return static_cast<uint64_t>(AllocatorHub_LabelStats(static_cast<MemoryLabel>(label)).bytes);
}

// The engine's setting when it holds a number, else the built-in default.
uint32_t TempAllocator_ConfiguredSize() {
    const char* text = OptionStore_FirstValue(OptionStore_Global(), kTempAllocatorSizeSetting, 0);
    uint64_t value = 0;
    // The range test comes before the narrowing cast: 4294967296 would otherwise turn into 0. A
    // missing option, text that does not scan as a number and a value too large for 32 bits all
    // fall back to the default.
    if (text != nullptr && ScanFormatted(text, "%" SCNu64, &value) == 1 && value <= UINT32_MAX)
        return static_cast<uint32_t>(value);
    return g_tempAllocatorConfiguredBlockSize;
}

// Never below the configured size.
bool Memory_SetTempAllocatorSize(uint32_t requested) {
    // Without a temporary allocator there is nothing to resize, so the request is refused and the
    // configured size is not looked up.
    if (LabelledAllocator_Instance()->tempAllocator == nullptr) return false;
    // With 4194304 configured, a request for 1048576 sets 4194304. The answer is still true, so a
    // script that needs the actual size should read it back with Memory_GetTempAllocatorBlockSize.
    TempAllocator_SetBlockSize(std::max(TempAllocator_ConfiguredSize(), requested));
    return true;
}

uint32_t Memory_GetTempAllocatorBlockSize() {
    // Zero means there is no temporary allocator, matching the false that the setter returns in
    // that case.
    if (LabelledAllocator_Instance()->tempAllocator == nullptr) return 0;
    return TempAllocator_SizeRecord()->blockSize;
}

// Holds the functions scripts can call by name. Helpers such as SystemInfo_ClassifyFlags,
// Engine_QueryByName and TempAllocator_ConfiguredSize are left out because they serve C++ callers.
// The table is a function-local static, so it is shared by all calls.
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
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString5),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString6),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceString7),
        ORRERY_ENTRY_POINT(SystemInfo_ForwardA),
        ORRERY_ENTRY_POINT(SystemInfo_ForwardB),
        ORRERY_ENTRY_POINT(SystemInfo_QueryServiceFlag),
        ORRERY_ENTRY_POINT(SystemInfo_ForwardC),
        ORRERY_ENTRY_POINT(SystemInfo_MapFeatureFlags),
        ORRERY_ENTRY_POINT(SystemInfo_IsDeviceKindNot4),
        ORRERY_ENTRY_POINT(SystemInfo_GetDeviceKind),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityFloatAsInt),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityValue1),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityValue2),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityString1),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityString2),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityString3),
        ORRERY_ENTRY_POINT(SystemInfo_IsCapabilityByteZero),
        ORRERY_ENTRY_POINT(SystemInfo_GetCapabilityByte),
        ORRERY_ENTRY_POINT(SystemInfo_IsModeTwo),
        ORRERY_ENTRY_POINT(SystemInfo_GetMode),
        ORRERY_ENTRY_POINT(Engine_GetZeroPair),
        ORRERY_ENTRY_POINT(Engine_GetGlobalObject),
        ORRERY_ENTRY_POINT(Engine_GetStringFromManaged),
        ORRERY_ENTRY_POINT(Engine_GetStringResult),
        ORRERY_ENTRY_POINT(Engine_CallSingletonMethod),
        ORRERY_ENTRY_POINT(Engine_LogNotSupported1),
        ORRERY_ENTRY_POINT(Engine_LogNotSupported2),
        ORRERY_ENTRY_POINT(Engine_LogNotSupported3),
        ORRERY_ENTRY_POINT(Memory_GetStatA),
        ORRERY_ENTRY_POINT(Memory_GetStatB),
        ORRERY_ENTRY_POINT(Memory_GetStatDifference),
        ORRERY_ENTRY_POINT(Memory_GetStatForLabel),
        ORRERY_ENTRY_POINT(Memory_CallHubService),
        ORRERY_ENTRY_POINT(Memory_ForwardA),
        ORRERY_ENTRY_POINT(Memory_ForwardB),
        ORRERY_ENTRY_POINT(Memory_SetTempAllocatorSize),
        ORRERY_ENTRY_POINT(Memory_GetTempAllocatorBlockSize),
    };
    return kTable;
}

}  // namespace orrery

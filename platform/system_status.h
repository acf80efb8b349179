// Power and memory status as the engine asks the operating system for them.
// On Linux the power status comes from /sys/class/power_supply (a mains
// supply's online flag, a battery's capacity); a test or a host that knows
// better may set what it answers instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint8_t kPowerStatusUnknown = 255;

struct PlatformPowerStatus {
    uint8_t acLineStatus;    // 0 on battery, 1 on mains, 255 unknown
    uint8_t batteryPercent;  // 0 to 100, 255 unknown
};
// False when the status cannot be read.
bool Platform_GetPowerStatus(PlatformPowerStatus* out);
// From now on the power status answers `status` (or fails, when `succeeds`
// is false); Platform_ResetPowerStatus goes back to asking the system.
void Platform_SetPowerStatus(const PlatformPowerStatus& status, bool succeeds);
void Platform_ResetPowerStatus();

struct PlatformMemoryStatus {
    uint32_t length;  // set by the caller: the record's size
    uint64_t totalPhysicalBytes;
    uint64_t availablePhysicalBytes;
};
inline constexpr uint32_t kPlatformMemoryStatusLength = 64;
bool Platform_GetMemoryStatus(PlatformMemoryStatus* out);

// Facts about the machine as text, by index: 1 the operating system and its
// release, 2 the processor architecture, 3 the machine's name, 4 the
// operating system's build; other indices and failures give "".
void Platform_QuerySystemString(int32_t index, char* out, size_t size);

// Further facts as zero-terminated text, by index: 5 the processor's model
// name, 6 the operating system's name, 7 the locale the process runs under
// ("C" when none is set); other indices and failures give "". The text stays
// valid until the next call with the same index. Main thread.
const char* Platform_SystemText(int32_t index);

// The processor facts beside the architecture: logical processors online
// (at least 1) and the first processor's clock in MHz (0 when unknown).
int32_t Platform_ProcessorCount();
int32_t Platform_ProcessorFrequencyMHz();

}  // namespace orrery

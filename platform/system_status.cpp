/*
 * Answers questions about power, memory, processor and system names from sysfs, /proc, uname,
 * sysinfo and the environment. Power status can be replaced by values held in g_powerOverride;
 * while that is active the system is not consulted. Platform_SystemText and
 * Platform_ProcessorFrequencyMHz share CpuInfoValue, which scans /proc/cpuinfo again on each call.
 * Failures mostly turn into a neutral answer, such as unknown, an empty string or 0, instead of an
 * error.
 */
#include "platform/system_status.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace orrery {

namespace {

// Values that stand in for the real power status. The active flag guards the rest: it is stored
// last with release order and loaded first with acquire order, so a reader that sees it set also
// sees the values written before it.
struct PowerOverride {
    std::atomic<bool> active{false};
    std::atomic<bool> succeeds{true};
    std::atomic<uint8_t> acLineStatus{kPowerStatusUnknown};
    std::atomic<uint8_t> batteryPercent{kPowerStatusUnknown};
};
PowerOverride g_powerOverride;

bool ReadLine(const std::string& path, char* out, size_t size) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    // An empty file makes fgets return null, so it counts as a failed read just like a missing
    // one.
    const bool read = std::fgets(out, static_cast<int>(size), file) != nullptr;
    std::fclose(file);
    return read;
}

}  // namespace

bool Platform_GetPowerStatus(PlatformPowerStatus* out) {
    if (g_powerOverride.active.load(std::memory_order_acquire)) {
        out->acLineStatus = g_powerOverride.acLineStatus.load(std::memory_order_relaxed);
        out->batteryPercent = g_powerOverride.batteryPercent.load(std::memory_order_relaxed);
        // The two values are written to the output even when the override is set to fail.
        return g_powerOverride.succeeds.load(std::memory_order_relaxed);
    }
    *out = {kPowerStatusUnknown, kPowerStatusUnknown};
    const std::string root = "/sys/class/power_supply/";
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr) return true;  // no supplies known: both unknown
    while (const dirent* entry = readdir(dir)) {
        // Skips the "." and ".." entries, which are not supplies.
        if (entry->d_name[0] == '.') continue;
        const std::string supply = root + entry->d_name + "/";
        char line[64] = {};
        // The same buffer first holds the supply's type and is then overwritten by its online flag
        // or capacity.
        if (!ReadLine(supply + "type", line, sizeof(line))) continue;
        if (std::strncmp(line, "Mains", 5) == 0 && ReadLine(supply + "online", line, sizeof(line))) {
            out->acLineStatus = line[0] == '1' ? 1 : 0;
        } else if (std::strncmp(line, "Battery", 7) == 0 && ReadLine(supply + "capacity", line, sizeof(line))) {
            int percent = 0;
            // Text that is no number, or a number outside 0 to 100, leaves the percentage as it
            // was; "87" is stored as 87.
            if (std::sscanf(line, "%d", &percent) == 1 && percent >= 0 && percent <= 100)
                out->batteryPercent = static_cast<uint8_t>(percent);
        }
    }
    closedir(dir);
    return true;
}

void Platform_SetPowerStatus(const PlatformPowerStatus& status, bool succeeds) {
    g_powerOverride.acLineStatus.store(status.acLineStatus, std::memory_order_relaxed);
    g_powerOverride.batteryPercent.store(status.batteryPercent, std::memory_order_relaxed);
    g_powerOverride.succeeds.store(succeeds, std::memory_order_relaxed);
    g_powerOverride.active.store(true, std::memory_order_release);
}

void Platform_ResetPowerStatus() { g_powerOverride.active.store(false, std::memory_order_release); }

bool Platform_GetMemoryStatus(PlatformMemoryStatus* out) {
    // The caller must fill in length beforehand. A record declared too short is refused before
    // anything is written to it.
    if (out->length < sizeof(PlatformMemoryStatus)) return false;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // sysinfo gives sizes in units of mem_unit bytes. Widening to 64 bits before the
    // multiplication keeps large totals from overflowing where long is 32 bits.
    out->totalPhysicalBytes = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    out->availablePhysicalBytes = static_cast<uint64_t>(info.freeram) * info.mem_unit;
    return true;
}

void Platform_QuerySystemString(int32_t index, char* out, size_t size) {
    if (size == 0) return;
    // Terminated up front, so a failed uname or an unknown index leaves an empty string.
    out[0] = '\0';
    struct utsname names {};
    if (uname(&names) != 0) return;
    switch (index) {
        case 1: std::snprintf(out, size, "%s %s", names.sysname, names.release); break;
        case 2: std::snprintf(out, size, "%s", names.machine); break;
        case 3: std::snprintf(out, size, "%s", names.nodename); break;
        case 4: std::snprintf(out, size, "%s", names.version); break;
        default: break;
    }
}

namespace {

// The value of the first /proc/cpuinfo line whose key is `key`, or "".
std::string CpuInfoValue(const char* key) {
    std::FILE* file = std::fopen("/proc/cpuinfo", "r");
    if (file == nullptr) return {};
    std::string value;
    char line[512];
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // This is a prefix match, so a key that begins a longer key would match that line too. For
        // "cpu MHz" a line with the value " 2400.000" yields "2400.000" once the blanks and
        // newline are trimmed.
        if (std::strncmp(line, key, keyLength) != 0) continue;
        const char* colon = std::strchr(line + keyLength, ':');
        if (colon == nullptr) continue;
        value = colon + 1;
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
        break;
    }
    std::fclose(file);
    return value;
}

}  // namespace

const char* Platform_SystemText(int32_t index) {
    // One string per index, 5 to 7 mapping to slots 0 to 2, so asking for the locale does not
    // disturb a processor name returned earlier.
    static std::string s_texts[3];
    if (index < 5 || index > 7) return "";
    std::string& text = s_texts[index - 5];
    text.clear();
    switch (index) {
        case 5: text = CpuInfoValue("model name"); break;
        case 6: {
            struct utsname names {};
            if (uname(&names) == 0) text = names.sysname;
            break;
        }
        case 7: {
            const char* locale = std::getenv("LC_ALL");
            // LC_ALL takes precedence over LANG, and a variable set to an empty string counts as
            // not set.
            if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
            text = locale != nullptr && *locale != '\0' ? locale : "C";
            break;
        }
        default: break;
    }
    return text.c_str();
}

int32_t Platform_ProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

int32_t Platform_ProcessorFrequencyMHz() {
    const std::string text = CpuInfoValue("cpu MHz");
    // The fraction is cut off, not rounded: "2399.998" gives 2399.
    return text.empty() ? 0 : static_cast<int32_t>(std::strtod(text.c_str(), nullptr));
}

}  // namespace orrery

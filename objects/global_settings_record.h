// The engine's global settings record: a capture flag, a text, a size value
// and a metadata map, reached through one module global pointer (null until
// the record exists), and the engine operations the settings entry points
// call. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/strings/short_string.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct GlobalSettingsRecord {
    uint8_t captureEnabled = 0;
    ShortString text;
    uint32_t sizeValue = 0;
    // std::string orders keys bytewise over the shorter length, then by length.
    std::map<std::string, std::string> metadata;
    // Set: the settings profiles' named pairs are raised to the values held
    // here under their names.
    uint8_t namedValueSwitch = 0;
    std::map<std::string, int32_t> namedValues;
    // Display settings the display entry points read: the display mode a
    // request for the windowed family uses, a flag and a value.
    int32_t preferredDisplayMode = 1;
    uint8_t displayFlag = 0;
    int32_t displayValue = 0;
    // The application texts and bytes scripts read (texts A to E, bytes A, B).
    ShortString appTexts[5];
    uint8_t appByteA = 0;
    uint8_t appByteB = 0;
    // Both set: a refused display index is reported with the second of the
    // two messages.
    uint8_t messageChoiceA = 0;
    uint8_t messageChoiceB = 0;
    // The integer setting the display-state accessors hand scripts as it stands.
    int32_t displayStateSetting = 0;
    // The switch scripts read beside the camera draw set-up.
    uint8_t switchE = 0;
    // The scene flag scripts read and set (0 or 1).
    uint8_t sceneFlag = 0;
};

// A second record, which may be absent: a text the engine refreshes before
// it is read.
struct GlobalSettingsTextRecord {
    ShortString text;
    void (*refresh)(GlobalSettingsTextRecord* record);  // may be null
};

inline constexpr MemoryLabel kGlobalSettingsTextLabel = 75;
inline constexpr size_t kSettingsMetadataKeyLimit = 255;

GlobalSettingsRecord* GlobalSettingsRecord_Get();
void GlobalSettingsRecord_Install(GlobalSettingsRecord* record);
GlobalSettingsTextRecord* GlobalSettingsTextRecord_Get();
void GlobalSettingsTextRecord_Install(GlobalSettingsTextRecord* record);

void GlobalSettingsRecord_Init(GlobalSettingsRecord* record);
void GlobalSettingsRecord_Destroy(GlobalSettingsRecord* record);
// The engine's own record, made by the objects module's install step (empty
// text under label 75, size 0, capture off, no metadata) and installed as
// the global one; destroying it again, or when none was made, does nothing.
void GlobalSettingsRecord_CreateGlobal();
void GlobalSettingsRecord_DestroyGlobal();

// Services behind the entry points, a host's: no module of the library
// captures or applies settings. The capture shutdown runs when the capture
// flag goes from set to clear; the settings text is applied by the host.
using SettingsCaptureShutdownFn = void (*)(GlobalSettingsRecord* record);
using SettingsApplyFn = void (*)(const char* text);  // text may be null
struct GlobalSettingsServices {
    SettingsCaptureShutdownFn captureShutdown = nullptr;
    SettingsApplyFn apply = nullptr;
};
extern HookSlot<GlobalSettingsServices> g_globalSettingsServices;
void GlobalSettingsServices_InstallHooks(const GlobalSettingsServices& hooks);
void GlobalSettingsServices_UninstallHooks();

// Failures are returned as a message (null on success).
// A negative size is refused.
const char* GlobalSettingsRecord_SetSizeValue(GlobalSettingsRecord* record, int32_t value);
// A null value removes the key.
const char* GlobalSettingsRecord_SetMetadata(GlobalSettingsRecord* record, const ShortString& key,
                                             const char* value);
// The value under the key, or null when absent.
const std::string* GlobalSettingsRecord_FindMetadata(const GlobalSettingsRecord* record,
                                                     const ShortString& key);
// The value held under the name, 0 when there is none.
int32_t GlobalSettings_LookupNamedValue(const GlobalSettingsRecord* record, const ShortString& name);
// Runs the text record's refresh (nothing without the record).
void GlobalSettingsTextRecord_Refresh();
// The text record's refresh, then its text (null without the record).
const ShortString* GlobalSettingsTextRecord_Refreshed();

}  // namespace orrery

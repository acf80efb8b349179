/*
 * Lets scripts read and change the engine's display object, the table of attached displays and a
 * few global settings. Simple getters and setters touch the display object's fields directly,
 * while mode and resolution requests are stored in its requested fields and not carried out here.
 * Per-display calls check the index and then read the table, except that the main screen's
 * rendering size comes from the display object. Switching displays on goes through the display
 * manager, and does nothing while there is none.
 */
#include "bindings/gfx/display_settings_bindings.h"

#include <cstdint>

#include "core/strings/short_string.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "objects/global_settings_record.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

// Static entry points over the engine's display object and display table.
// Display indices come from scripts: every one is checked against the count
// before an entry is read.

DisplayObject* Display() { return DisplayObject_Get(); }

// Capped at kMaxDisplays, so an index below this count also stays below that limit when the
// table's own count is larger. The index checks below rely on it.
int32_t DisplayCount() { return g_displayTable.count < kMaxDisplays ? g_displayTable.count : kMaxDisplays; }

int32_t Display_GetRenderingWidth() { return Display()->renderingWidth; }
int32_t Display_GetRenderingHeight() { return Display()->renderingHeight; }

void Display_GetRectangle(float* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(Display()->rectangle[i]);
}

void Display_SetSettingE(int32_t value) { Display()->settingE = value; }
int32_t Display_GetSettingF() { return Display()->settingF; }

int32_t Display_GetTimeout() { return Display()->timeout; }

void Display_SetTimeout(int32_t value) {
    // Two values can be stored: anything other than kDisplayTimeoutNever is turned into
    // kDisplayTimeoutSystem, so a script cannot set a timeout of its own length.
    const int32_t stored = value == kDisplayTimeoutNever ? kDisplayTimeoutNever : kDisplayTimeoutSystem;
    if (Display()->timeout != stored) Display()->timeout = stored;
}

// One shared bit is enough: with a stored mask of 2, asking for 6 answers true and asking for 4
// answers false. A mask of 0 answers false.
bool Display_HasOrientation(uint32_t mask) { return (Display()->orientationMask & mask) != 0; }

void Display_SetOrientation(uint32_t mask, uint8_t on) {
    uint32_t& orientation = Display()->orientationMask;
    // Changes just the bits in the mask and leaves the others. From 1, turning on 4 gives 5, and
    // turning 4 off again gives 1. A mask may carry several bits at once.
    orientation = on != 0 ? (orientation | mask) : (orientation & ~mask);
}

bool Display_IsReportedModeFamilyA() {
    const int32_t mode = Display()->reportedMode;
    // Modes -1, 0 and 1 count as this family; every other value answers false.
    return mode == -1 || mode == 0 || mode == 1;
}

void Display_SetModeFamilyA(uint8_t on) {
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    // The preferred mode is passed along with the flag in both directions; until a settings record
    // exists, 1 takes its place.
    DisplayObject_SetModeFamilyA(Display(), on != 0, settings != nullptr ? settings->preferredDisplayMode : 1);
}

int32_t Display_GetReportedMode() { return Display()->reportedMode; }

void Display_RequestMode(int32_t mode) {
    // Compared with the mode now in force, not with an earlier request. Asking for the current
    // mode stores nothing and leaves requestedMode as it stands.
    if (mode != Display()->CurrentMode()) Display()->requestedMode = mode;
}

// Writes four floats in the order x, y, width, height, with the origin fixed at 0, 0.
void Display_GetScreenRect(float* out) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = static_cast<float>(Display()->Width());
    out[3] = static_cast<float>(Display()->Height());
}

// No display mode list is kept: the script's array is handed back empty.
void Display_EmptyModeList(ScriptOutArray* out) {
    out->length = 0;
    out->status = kBindingArrayEmpty;
}

void Display_RequestResolution(int32_t width, int32_t height, int32_t mode,
                               const DisplayRefreshRecord* refresh) {
    // The four requested fields are written together and nothing else happens here. The refresh
    // record is copied by value, so the script's own record need not outlive the call; it must be
    // present, as it is read directly.
    DisplayObject* display = Display();
    display->requestedWidth = width;
    display->requestedHeight = height;
    display->requestedMode = mode;
    display->requestedRefresh = *refresh;
}

void Display_GetRecord16(DisplayPlacementRecord* out) { *out = Display()->QueryRecord16(); }

void Display_GetRecord8(DisplayRefreshRecord* out) { *out = Display()->QueryRecord8(); }

// The display description as scripts hold it: the name a managed string.
struct ScriptDisplayInfo {
    ScriptObject* name;
    int32_t width;
    int32_t height;
};
// Scripts share this layout: an 8-byte reference followed by two 4-byte integers. A change in
// order or size would make both sides read different fields.
static_assert(sizeof(ScriptDisplayInfo) == 16);

void Display_GetInfoRecord(ScriptDisplayInfo* out) {
    // Kept in a local for the whole call, because the string creation below reads the name's bytes
    // from it.
    const DisplayInfoRecord info = Display()->QueryInfo();
    ScriptObject* name = nullptr;
    ScriptSlot_Store(&name, ScriptRuntimeApi_NewStringUtf8(ScriptRuntimeApi_CurrentContext(), info.name.data(),
                                                           static_cast<int32_t>(info.name.size())));
    // The reference goes into the script's record through the slot store, as with the local above,
    // and not by plain assignment, whereas the two integers need no such care.
    ScriptSlot_Store(&out->name, name);
    out->width = info.width;
    out->height = info.height;
}

void Display_SetFromManaged(ScriptObject* settings) { Display()->ApplyManaged(settings); }

// A missing record or mode pointer changes nothing.
void Display_SetFromRecord(const ScriptDisplayInfo* record, const int32_t* mode) {
    if (record == nullptr || mode == nullptr) return;
    // The script's record is copied before the display reads it (its name
    // held in a barriered slot meanwhile).
    ScriptObject* heldName = nullptr;
    ScriptSlot_Store(&heldName, record->name);
    ShortString name;
    ShortString_InitDefault(name);
    ShortString_AssignFromScriptString(&name, &heldName);
    DisplayInfoRecord copy{ShortString_CStr(name), record->width, record->height};
    ShortString_Destroy(name);
    Display()->ApplyRecord(copy, *mode);
}

void Display_ForwardSetting(int32_t value) { GlobalRenderSettings_SetDisplayValue(Display(), value); }

// The display's override when it has one, else the current profile's
// unclamped first integer (0 without a usable profile).
int32_t Display_GetOverrideOrProfileValue() {
    // Here 0 means that no override is set, so any other value, negative ones included, is
    // returned without looking at the profile.
    if (Display()->overrideValue != 0) return Display()->overrideValue;
    const SettingsProfileEntry* profile = SettingsProfileTable_Current(SettingsProfileTable_Global());
    return profile != nullptr ? profile->I1 : 0;
}

void Displays_GetSystemSize(int32_t index, int32_t* width, int32_t* height) {
    // A refused index returns without writing, so the caller's width and height keep what they
    // held before.
    if (index < 0 || index >= DisplayCount()) return;
    *width = g_displayTable.displays[index].systemWidth;
    *height = g_displayTable.displays[index].systemHeight;
}

void Displays_GetRenderingSize(int32_t index, int32_t* width, int32_t* height) {
    if (index < 0 || index >= DisplayCount()) return;
    // For the display that carries the main screen, the display object holds the size, so the
    // answer agrees with Display_GetRenderingWidth and Display_GetRenderingHeight. The index has
    // already passed the range check, which therefore applies to the main display too.
    if (index == g_displayTable.mainScreenDisplay) {
        *width = Display()->renderingWidth;
        *height = Display()->renderingHeight;
        return;
    }
    *width = g_displayTable.displays[index].renderingWidth;
    *height = g_displayTable.displays[index].renderingHeight;
}

int32_t Displays_LocatePoint(int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
    // The qualified name selects the engine's operation, which takes the table as its first
    // argument; its result and both output pointers pass straight through.
    return ::orrery::Displays_LocatePoint(g_displayTable, x, y, outX, outY);
}

// Only an index the table names (0 also while it is empty), with both
// records, reaches the manager.
void Displays_SwitchOn(int32_t index, DisplaySwitchRecord* a, DisplaySwitchRecord* b) {
    DisplayManager* manager = DisplayManager_Get();
    if (manager == nullptr || a == nullptr || b == nullptr) return;
    // Raised to at least 1 so that the main display can be switched on before the table is filled:
    // with a count of 0, index 0 passes and index 1 is refused. With a count of 2, indices 0 and 1
    // pass.
    const int32_t count = DisplayCount() > 0 ? DisplayCount() : 1;
    if (index < 0 || index >= count) return;
    // Just the second member of each switch record is handed on, by address, so the records must
    // stay valid during the call.
    manager->Activate(index, &a->second, &b->second);
}

void Displays_ForwardA() {
    if (DisplayManager* manager = DisplayManager_Get()) manager->OperationA();
}

void Displays_ForwardB() {
    if (DisplayManager* manager = DisplayManager_Get()) manager->OperationB();
}

bool Displays_IsActive(int32_t index) {
    // Index 0 is active by definition and is answered without the table, even while that is empty.
    // Other indices need to be in range and have their active field set, and a negative one
    // answers false.
    if (index == 0) return true;
    return index > 0 && index < DisplayCount() && g_displayTable.displays[index].active != 0;
}

// Answers 0 until the settings record exists, so scripts may ask early. GlobalSettings_GetValue
// follows the same rule.
uint8_t GlobalSettings_GetFlag() {
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    return settings != nullptr ? settings->displayFlag : 0;
}

int32_t GlobalSettings_GetValue() {
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    return settings != nullptr ? settings->displayValue : 0;
}

float Engine_GetUnitConstant() { return kSettingsUnitBound; }

// The two-argument form is the engine operation's; the entry point is the
// four-argument one.
using LocateEntry = int32_t (*)(int32_t, int32_t, int32_t*, int32_t*);

// The number in the null-address entries is a parameter position counted from 0: 1 is mode in
// Display_SetFromRecord and 2 is b in Displays_SwitchOn. Reordering those parameters means
// changing the number as well.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Display_GetRenderingWidth),
    ORRERY_ENTRY_POINT(Display_GetRenderingHeight),
    ORRERY_ENTRY_POINT(Display_GetRectangle),
    ORRERY_ENTRY_POINT(Display_SetSettingE),
    ORRERY_ENTRY_POINT(Display_GetSettingF),
    ORRERY_ENTRY_POINT(Display_GetTimeout),
    ORRERY_ENTRY_POINT(Display_SetTimeout),
    ORRERY_ENTRY_POINT(Display_HasOrientation),
    ORRERY_ENTRY_POINT(Display_SetOrientation),
    ORRERY_ENTRY_POINT(Display_IsReportedModeFamilyA),
    ORRERY_ENTRY_POINT(Display_SetModeFamilyA),
    ORRERY_ENTRY_POINT(Display_GetReportedMode),
    ORRERY_ENTRY_POINT(Display_RequestMode),
    ORRERY_ENTRY_POINT(Display_GetScreenRect),
    ORRERY_ENTRY_POINT(Display_EmptyModeList),
    ORRERY_ENTRY_POINT(Display_RequestResolution),
    ORRERY_ENTRY_POINT(Display_GetRecord16),
    ORRERY_ENTRY_POINT(Display_GetRecord8),
    ORRERY_ENTRY_POINT(Display_GetInfoRecord),
    ORRERY_ENTRY_POINT(Display_SetFromManaged),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(Display_SetFromRecord, 1),
    ORRERY_ENTRY_POINT(Display_ForwardSetting),
    ORRERY_ENTRY_POINT(Display_GetOverrideOrProfileValue),
    ORRERY_ENTRY_POINT(Displays_GetSystemSize),
    ORRERY_ENTRY_POINT(Displays_GetRenderingSize),
    Binding("Displays_LocatePoint", static_cast<LocateEntry>(&Displays_LocatePoint)),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(Displays_SwitchOn, 2),
    ORRERY_ENTRY_POINT(Displays_ForwardA),
    ORRERY_ENTRY_POINT(Displays_ForwardB),
    ORRERY_ENTRY_POINT(Displays_IsActive),
    ORRERY_ENTRY_POINT(GlobalSettings_GetFlag),
    ORRERY_ENTRY_POINT(GlobalSettings_GetValue),
    ORRERY_ENTRY_POINT(Engine_GetUnitConstant),
};

}  // namespace

BindingTable DisplaySettings_Bindings() { return kBindings; }

// Registers the same array that DisplaySettings_Bindings returns, so the two cannot list different
// entry points.
void DisplaySettings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

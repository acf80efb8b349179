#include "bindings/script1/display_settings_bindings.h"

#include <cstdint>

#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "objects/global_settings_record.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Static entry points over the engine's display object and display table.
// Display indices come from scripts: every one is checked against the count
// before an entry is read.

DisplayObject* Display() { return DisplayObject_Get(); }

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
    const int32_t stored = value == kDisplayTimeoutNever ? kDisplayTimeoutNever : kDisplayTimeoutSystem;
    if (Display()->timeout != stored) Display()->timeout = stored;
}

bool Display_HasOrientation(uint32_t mask) { return (Display()->orientationMask & mask) != 0; }

void Display_SetOrientation(uint32_t mask, uint8_t on) {
    uint32_t& orientation = Display()->orientationMask;
    orientation = on != 0 ? (orientation | mask) : (orientation & ~mask);
}

bool Display_IsReportedModeFamilyA() {
    const int32_t mode = Display()->reportedMode;
    return mode == -1 || mode == 0 || mode == 1;
}

void Display_SetModeFamilyA(uint8_t on) {
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    DisplayObject_SetModeFamilyA(Display(), on != 0, settings != nullptr ? settings->preferredDisplayMode : 1);
}

int32_t Display_GetReportedMode() { return Display()->reportedMode; }

void Display_RequestMode(int32_t mode) {
    if (mode != Display()->CurrentMode()) Display()->requestedMode = mode;
}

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
    DisplayObject* display = Display();
    display->requestedWidth = width;
    display->requestedHeight = height;
    display->requestedMode = mode;
    display->requestedRefresh = *refresh;
}

void Displays_GetSystemSize(int32_t index, int32_t* width, int32_t* height) {
    if (index < 0 || index >= DisplayCount()) return;
    *width = g_displayTable.displays[index].systemWidth;
    *height = g_displayTable.displays[index].systemHeight;
}

void Displays_GetRenderingSize(int32_t index, int32_t* width, int32_t* height) {
    if (index < 0 || index >= DisplayCount()) return;
    if (index == g_displayTable.mainScreenDisplay) {
        *width = Display()->renderingWidth;
        *height = Display()->renderingHeight;
        return;
    }
    *width = g_displayTable.displays[index].renderingWidth;
    *height = g_displayTable.displays[index].renderingHeight;
}

int32_t Displays_LocatePoint(int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
    return ::orrery::Displays_LocatePoint(g_displayTable, x, y, outX, outY);
}

bool Displays_IsActive(int32_t index) {
    if (index == 0) return true;
    return index > 0 && index < DisplayCount() && g_displayTable.displays[index].active != 0;
}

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
    ORRERY_ENTRY_POINT(Displays_GetSystemSize),
    ORRERY_ENTRY_POINT(Displays_GetRenderingSize),
    Binding("Displays_LocatePoint", static_cast<LocateEntry>(&Displays_LocatePoint)),
    ORRERY_ENTRY_POINT(Displays_IsActive),
    ORRERY_ENTRY_POINT(GlobalSettings_GetFlag),
    ORRERY_ENTRY_POINT(GlobalSettings_GetValue),
    ORRERY_ENTRY_POINT(Engine_GetUnitConstant),
};

}  // namespace

BindingTable DisplaySettings_Bindings() { return kBindings; }

void DisplaySettings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

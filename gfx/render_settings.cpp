/*
 * Defines the global settings, capability, screen, display and quality records and the functions
 * that read them. Queries check an index or pointer first and fall back to a default, such as the
 * main screen's size, quality level 0 or a record of defaults. Display requests are only noted on
 * the display object here. Render settings go through a small cycle in which marking them pending
 * clears their applied state, and the next ApplyPending runs the hook and sets it again. The
 * globals are used without locks.
 */
#include "gfx/render_settings.h"

#include <string>
#include <utility>

#include <cmath>

namespace orrery {

RenderSettingsRecord* g_globalRenderSettings = nullptr;
CapabilityRecord g_capabilityRecord;
ScreenState g_screenState;
DisplayTable g_displayTable;
QualityLevels g_qualityLevels;
ResolutionScaler g_resolutionScaler;

namespace {
// Limits the count from above only: 12 becomes 8, while a negative count stays negative and so
// fails the index checks and runs no loop.
int32_t DisplayCount(const DisplayTable& table) { return table.count < kMaxDisplays ? table.count : kMaxDisplays; }
bool InFamilyA(int32_t mode) { return mode == -1 || mode == 0 || mode == 1; }
}  // namespace

DisplaySize DisplayTable_Size(int32_t display) {
    if (display >= 0 && display < DisplayCount(g_displayTable) && display != g_displayTable.mainScreenDisplay) {
        const DisplayRecord& entry = g_displayTable.displays[display];
        return {entry.renderingWidth, entry.renderingHeight};
    }
    return {g_screenState.width, g_screenState.height};
}

DisplayObject* DisplayObject_Get() {
    static DisplayObject display;
    return &display;
}

DisplayPlacementRecord DisplayObject::QueryRecord16() const {
    const int32_t main = g_displayTable.mainScreenDisplay;
    // An empty table ends here too, as main 0 is not below count 0.
    if (main < 0 || main >= DisplayCount(g_displayTable)) return {0, 0, 0, 0};
    const DisplayRecord& entry = g_displayTable.displays[main];
    return {entry.x, entry.y, entry.renderingWidth, entry.renderingHeight};
}

void DisplayObject::ApplyRecord(const DisplayInfoRecord& record, int32_t mode) {
    requestedWidth = record.width;
    requestedHeight = record.height;
    requestedMode = mode;
}

namespace {
DisplayManager* g_displayManager = nullptr;
}  // namespace

DisplayManager* DisplayManager_Get() { return g_displayManager; }

// Hands back the previous manager so that a caller can reinstall it; neither one is deleted here.
DisplayManager* DisplayManager_Install(DisplayManager* manager) { return std::exchange(g_displayManager, manager); }

DisplayRecordProvider* g_displayRecordProvider = nullptr;

// Any index but -1 gets the same record and is not checked here; DisplayState_CheckIndex does
// that. For -1 the result can be null, which DisplayState_QueryFlagB does not test for.
DisplayStateRecord* DisplayState_RecordFor(int32_t index) {
    if (index == -1) return g_displayRecordProvider != nullptr ? g_displayRecordProvider->GetRecord() : nullptr;
    return &DisplayObject_Get()->state;
}

bool DisplayState_CheckIndex(int32_t index) {
    if (index == -1) return true;
    // An empty table counts as one display, so index 0 passes. The last test below matters when
    // the count exceeds the array: with 12 displays index 9 is refused.
    const int32_t count = g_displayTable.count > 0 ? g_displayTable.count : 1;
    return index >= 0 && index < count && index < kMaxDisplays;
}

bool DisplayState_QueryFlagB(const DisplayStateRecord* record) { return record->flagB != 0; }

void DisplayObject_SetModeFamilyA(DisplayObject* display, bool on, int32_t preferredMode) {
    // A request still waiting outranks what the window shows, so two calls in one frame build on
    // each other.
    int32_t current = display->requestedMode;
    if (current == kDisplayModeNone) current = display->CurrentMode();
    // Being in the family is enough: with mode 0 requested, asking for preferred mode 1 changes
    // nothing.
    if (on == InFamilyA(current)) return;
    if (on)
        display->requestedMode = (preferredMode == 0 || preferredMode == 1) ? preferredMode : 1;
    else
        display->requestedMode = 3;
}

int32_t Displays_LocatePoint(const DisplayTable& table, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
    *outX = 0;
    *outY = 0;
    const int32_t count = DisplayCount(table);
    if (table.mainScreenDisplay < 0 || table.mainScreenDisplay >= count) return 0;
    const DisplayRecord& main = table.displays[table.mainScreenDisplay];
    // In 64 bits: desktop coordinates of loaded or reported data may be far
    // apart, and the sums must not wrap.
    for (int32_t i = 0; i < count; ++i) {
        const DisplayRecord& e = table.displays[i];
        if (e.active == 0) continue;
        const int64_t left = int64_t{e.x} - main.x;
        // Turns rows counted downward into rows counted upward. With a 1920x1080 main display at
        // (0, 0) and a 1280x720 one at (1920, 0), top is 1079 and bottom 359, one below the lowest
        // row, 360. The point (2000, 400) then becomes (80, 40). Where displays overlap, the first
        // active one in the table wins.
        const int64_t top = int64_t{main.y} + main.renderingHeight - 1 - e.y;
        const int64_t bottom = top - e.renderingHeight;
        if (left <= x && x <= left + e.renderingWidth - 1 && bottom <= y && y <= top) {
            *outX = static_cast<int32_t>(x - left);
            *outY = static_cast<int32_t>(y - bottom - 1);
            return i;
        }
    }
    return 0;
}

// The reference is to the global record itself when there is one, so it must not be kept past that
// record's life.
const RenderSettingsRecord& RenderSettings_Current() {
    static const RenderSettingsRecord defaults;
    return g_globalRenderSettings ? *g_globalRenderSettings : defaults;
}

const QualityLevel& QualityLevels_Current() {
    const int32_t i = g_qualityLevels.current;
    return (i >= 0 && i < g_qualityLevels.count && i < kMaxQualityLevels) ? g_qualityLevels.levels[i]
                                                                          : g_qualityLevels.levels[0];
}

static int32_t Scale(int32_t size, float factor, bool exact) {
    const float v = static_cast<float>(size) * factor;
    // Written as a negated comparison so that NaN also gives 0 and never reaches the integer
    // conversion. For 1001 at 0.25 the product is 250.25, giving 251 rounded up and 250 with
    // `exact`.
    if (!(v > 0.0f)) return 0;
    return static_cast<int32_t>(exact ? std::floor(v + 0.5f) : std::ceil(v));
}

int32_t ResolutionScaler_ScaleWidth(const ResolutionScaler&, int32_t size, float factor, bool exact) {
    return Scale(size, factor, exact);
}
int32_t ResolutionScaler_ScaleHeight(const ResolutionScaler&, int32_t size, float factor, bool exact) {
    return Scale(size, factor, exact);
}

bool RenderSettings_TierAllowsHdr() {
    const int32_t tier = g_capabilityRecord.graphicsTier;
    // tierHdr has three entries, so the tier is checked before it is used as an index.
    if (tier < 0 || tier > 2) return false;
    return RenderSettings_Current().tierHdr[tier] != 0;
}

OverlaySettings g_overlaySettings;

// Drops the pointer to the settings without deleting them. The display object, the installed
// manager and provider, and the profile name keep their values.
void RenderSettings_ResetAll() {
    g_globalRenderSettings = nullptr;
    g_overlaySettings = {};
    g_capabilityRecord = {};
    g_screenState = {};
    g_displayTable = {};
    g_qualityLevels = {};
    g_resolutionScaler = {};
}

bool GraphicsFeature_Query(int32_t feature) {
    // The range test has to come before the shift, which is undefined for negative amounts or for
    // 64 and up.
    return feature >= 0 && feature < 64 && ((g_capabilityRecord.graphicsFeatures >> feature) & 1u) != 0;
}

ORRERY_HOOK_SLOT(RenderSettingsApplyHooks, g_renderSettingsApplyHooks, RenderSettingsApply,
                 ORRERY_HOOK_FIELD(RenderSettingsApplyHooks, update),
                 ORRERY_HOOK_FIELD(RenderSettingsApplyHooks, apply))

void GlobalRenderSettings_Update() {
    g_renderSettingsApplyHooks.Call(&RenderSettingsApplyHooks::update);
}

void GlobalRenderSettings_ApplyPending() {
    RenderSettingsRecord* settings = g_globalRenderSettings;
    if (settings == nullptr || settings->pendingApply == 0) return;
    // Cleared before the hook runs, so a mark set from within the hook survives and leads to
    // another apply on the next call.
    settings->pendingApply = 0;
    g_renderSettingsApplyHooks.Call(&RenderSettingsApplyHooks::apply, settings);
    // Goes through the local pointer, so the record given to the hook is the one marked even if
    // the global changed meanwhile. That record must outlive the hook call.
    settings->applied = 1;
}

void GlobalRenderSettings_MarkPendingApply() {
    if (g_globalRenderSettings == nullptr) return;
    g_globalRenderSettings->applied = 0;
    g_globalRenderSettings->pendingApply = 1;
}

namespace {
// A local static is built on first use, so the name can be asked for even during start-up of other
// globals.
std::string& ProfileName() {
    static std::string name;
    return name;
}
}  // namespace

// The pointer is into the stored string and may go stale with the next SetCurrentName.
const char* SettingsProfile_CurrentName() { return ProfileName().c_str(); }
// Null is turned into an empty name, because assigning a null pointer to std::string is undefined.
void SettingsProfile_SetCurrentName(const char* name) { ProfileName() = name != nullptr ? name : ""; }

}  // namespace orrery

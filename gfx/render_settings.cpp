#include "gfx/render_settings.h"

#include <string>

#include <cmath>

namespace orrery {

RenderSettingsRecord* g_globalRenderSettings = nullptr;
CapabilityRecord g_capabilityRecord;
ScreenState g_screenState;
DisplayTable g_displayTable;
QualityLevels g_qualityLevels;
ResolutionScaler g_resolutionScaler;

DisplayRecord DisplayTable_Size(int32_t display) {
    const int32_t count = g_displayTable.count < kMaxDisplays ? g_displayTable.count : kMaxDisplays;
    if (display >= 0 && display < count && display != g_displayTable.mainScreenDisplay)
        return g_displayTable.displays[display];
    return {g_screenState.width, g_screenState.height};
}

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
    if (tier < 0 || tier > 2) return false;
    return RenderSettings_Current().tierHdr[tier] != 0;
}

OverlaySettings g_overlaySettings;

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
    return feature >= 0 && feature < 64 && ((g_capabilityRecord.graphicsFeatures >> feature) & 1u) != 0;
}

ORRERY_HOOK_SLOT(RenderSettingsApplyHooks, g_renderSettingsApplyHooks, RenderSettingsApply,
                 ORRERY_OPTIONAL_HOOK_FIELD(RenderSettingsApplyHooks, update),
                 ORRERY_OPTIONAL_HOOK_FIELD(RenderSettingsApplyHooks, apply))

void GlobalRenderSettings_Update() {
    g_renderSettingsApplyHooks.Call(&RenderSettingsApplyHooks::update);
}

void GlobalRenderSettings_ApplyPending() {
    RenderSettingsRecord* settings = g_globalRenderSettings;
    if (settings == nullptr || settings->pendingApply == 0) return;
    settings->pendingApply = 0;
    g_renderSettingsApplyHooks.Call(&RenderSettingsApplyHooks::apply, settings);
    settings->applied = 1;
}

void GlobalRenderSettings_MarkPendingApply() {
    if (g_globalRenderSettings == nullptr) return;
    g_globalRenderSettings->applied = 0;
    g_globalRenderSettings->pendingApply = 1;
}

namespace {
std::string& ProfileName() {
    static std::string name;
    return name;
}
}  // namespace

const char* SettingsProfile_CurrentName() { return ProfileName().c_str(); }
void SettingsProfile_SetCurrentName(const char* name) { ProfileName() = name != nullptr ? name : ""; }

}  // namespace orrery

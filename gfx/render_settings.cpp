#include "gfx/render_settings.h"

#include <string>

#include <cmath>

namespace orrery {

RenderSettingsRecord* globalRenderSettings = nullptr;
CapabilityRecord capabilityRecord;
ScreenState screenState;
DisplayTable displayTable;
QualityLevels qualityLevels;
ResolutionScaler resolutionScaler;

DisplayRecord DisplayTable_Size(int32_t display) {
    const int32_t count = displayTable.count < kMaxDisplays ? displayTable.count : kMaxDisplays;
    if (display >= 0 && display < count && display != displayTable.mainScreenDisplay)
        return displayTable.displays[display];
    return {screenState.width, screenState.height};
}

const RenderSettingsRecord& RenderSettings_Current() {
    static const RenderSettingsRecord defaults;
    return globalRenderSettings ? *globalRenderSettings : defaults;
}

const QualityLevel& QualityLevels_Current() {
    const int32_t i = qualityLevels.current;
    return (i >= 0 && i < qualityLevels.count && i < kMaxQualityLevels) ? qualityLevels.levels[i]
                                                                        : qualityLevels.levels[0];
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
    const int32_t tier = capabilityRecord.graphicsTier;
    if (tier < 0 || tier > 2) return false;
    return RenderSettings_Current().tierHdr[tier] != 0;
}

OverlaySettings overlaySettings;

void RenderSettings_ResetAll() {
    globalRenderSettings = nullptr;
    overlaySettings = {};
    capabilityRecord = {};
    screenState = {};
    displayTable = {};
    qualityLevels = {};
    resolutionScaler = {};
}

bool GraphicsFeature_Query(int32_t feature) {
    return feature >= 0 && feature < 64 && ((capabilityRecord.graphicsFeatures >> feature) & 1u) != 0;
}

RenderSettingsApplyHooks renderSettingsApplyHooks;

void GlobalRenderSettings_Update() {
    if (renderSettingsApplyHooks.update != nullptr) renderSettingsApplyHooks.update();
}

void GlobalRenderSettings_ApplyPending() {
    RenderSettingsRecord* settings = globalRenderSettings;
    if (settings == nullptr || settings->pendingApply == 0) return;
    settings->pendingApply = 0;
    if (renderSettingsApplyHooks.apply != nullptr) renderSettingsApplyHooks.apply(settings);
    settings->applied = 1;
}

void GlobalRenderSettings_MarkPendingApply() {
    if (globalRenderSettings == nullptr) return;
    globalRenderSettings->applied = 0;
    globalRenderSettings->pendingApply = 1;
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

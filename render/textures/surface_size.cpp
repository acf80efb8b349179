/*
 * Works out the size a display surface is resized to, from a pending request that falls back
 * member by member to the surface's current size, and runs the surface's mode changes. A request
 * is recorded first and applied later, either staying in place or being cleared as it is used.
 * Quality mode changes go through a hook service and end in a resize of the main surface.
 */
#include "render/textures/surface_size.h"

#include <string>

#include "services/logging/log_report.h"
#include "gfx/render_settings.h"

namespace orrery {

namespace {

// -1 marks a member with no request, so 0 counts as a real value. A pending 800 over an own 640
// gives 800; a pending -1 gives 640.
int32_t Or(int32_t pending, int32_t own) { return pending == -1 ? own : pending; }

uint64_t ExtraWord(const SurfacePendingSize& p) {
    return p.extraValid && p.extra != nullptr ? *p.extra : kSurfaceExtraDefault;
}

}  // namespace

// Leaves the pending request in place, so a second call uses it again.
void SurfaceSize_Apply(DisplaySurface* s) {
    const SurfacePendingSize& p = s->pending;
    s->Resize(Or(p.width, s->Width()), Or(p.height, s->Height()), Or(p.depth, s->Depth()), ExtraWord(p));
}

// Keeps the extra pointer itself and reads the word only on applying, so the word must stay alive
// as long as the request is pending. The further member is not touched.
void SurfaceSize_SetPending(DisplaySurface* s, int32_t width, int32_t height, int32_t depth,
                            const uint64_t* extra) {
    s->pending.width = width;
    s->pending.height = height;
    s->pending.depth = depth;
    s->pending.extra = extra;
    s->pending.extraValid = extra != nullptr ? 1 : 0;
}

bool SurfaceSize_ApplyPending(DisplaySurface* s) {
    SurfacePendingSize& p = s->pending;
    const bool nothing = p.width == -1 && p.height == -1 && p.depth == -1 && p.further == -1 &&
                         !(p.extraValid && p.extra != nullptr);
    // A surface that is not ready keeps its request for a later call.
    if (!s->IsReady() || nothing) return false;
    const int32_t width = Or(p.width, s->Width());
    const int32_t height = Or(p.height, s->Height());
    const int32_t depth = Or(p.depth, s->Depth());
    const uint64_t extra = ExtraWord(p);
    // The values are taken out first because p refers to the request itself. Clearing before the
    // resize means a request made during Resize is not wiped.
    p = SurfacePendingSize{};
    s->Resize(width, height, depth, extra);
    return true;
}

SurfaceSizeRecord* SurfaceSize_Get(const DisplaySurface* s, SurfaceSizeRecord* out, int32_t display) {
    // Caps the usable count at kMaxDisplays. The main screen's display and numbers out of range
    // get the surface's own size.
    const int32_t count = g_displayTable.count < kMaxDisplays ? g_displayTable.count : kMaxDisplays;
    if (display >= 0 && display < count && display != g_displayTable.mainScreenDisplay) {
        const DisplayRecord& entry = g_displayTable.displays[display];
        *out = {0, entry.renderingWidth, entry.renderingHeight};
    } else {
        *out = {0, s->Width(), s->Height()};
    }
    return out;
}

RectF* TargetRect_FromSize(const DisplaySurface* s, RectF* out) {
    *out = {0.0f, 0.0f, float(s->Width()), float(s->Height())};
    return out;
}

void Surface_SetEnabled(DisplaySurface* s, bool on, int32_t settingsMode) {
    // SwapEnabled's answer is compared with the new state, and a match ends the call without a
    // resize.
    if (s->SwapEnabled(on) == on) return;
    // Turning on while the settings say off uses 1 instead; turning off ignores the settings.
    const int32_t mode = !on ? kSurfaceModeOff : (settingsMode == kSurfaceModeOff ? 1 : settingsMode);
    s->Resize(s->Width(), s->Height(), mode, kSurfaceExtraDefault);
}

ORRERY_HOOK_SLOT(SurfaceDisplayService, g_surfaceDisplayService, SurfaceDisplay,
                 ORRERY_HOST_HOOK_FIELD(SurfaceDisplayService, mainSurface,
                                        "the display's main surface; without it and the current target a quality "
                                        "mode change is reported and refused"),
                 ORRERY_HOST_HOOK_FIELD(SurfaceDisplayService, currentTarget,
                                        "the display's current target when it resolves; without it a quality mode "
                                        "change is reported and refused"),
                 ORRERY_HOST_HOOK_FIELD(SurfaceDisplayService, surfacesChanged,
                                        "tells the host's surface manager of a quality mode change; without it "
                                        "nobody is told"))

bool Surface_SetQualityMode(DisplaySurface* s, int32_t value) {
    const SurfaceDisplayService& service = g_surfaceDisplayService.Get();
    if (service.mainSurface == nullptr || service.currentTarget == nullptr) {
        LogReport_Simple("Quality modes need the display service", __FILE__, __LINE__);
        return false;
    }
    // The hook can be present while no target resolves at the moment, so its result is checked
    // too.
    if (service.currentTarget() == nullptr) {
        LogReport_Simple("Quality modes need a current target", __FILE__, __LINE__);
        return false;
    }
    if (value < 0 || value >= kSurfaceQualityModeCount) {
        LogReport_Simple(("Quality mode " + std::to_string(value) + " is not below " +
                          std::to_string(kSurfaceQualityModeCount))
                             .c_str(),
                         __FILE__, __LINE__);
        return false;
    }
    s->qualityMode = value;
    if (DisplaySurface* main = service.mainSurface(); main != nullptr) SurfaceSize_Apply(main);
    if (service.surfacesChanged != nullptr) service.surfacesChanged();
    return true;
}

void Surface_RunChangeGate(DisplaySurface* s) {
    s->Update();
    const int32_t effective = s->overrideSet != 0 ? 0 : s->requestedValue;
    // An unchanged value skips both the apply and the refresh.
    if (effective == s->storedValue) return;
    s->storedValue = effective;
    s->ApplyValue(effective);
    s->Refresh(s->modeByte);
}

void Surface_SetModeByte(DisplaySurface* s, uint8_t mode) {
    const uint8_t saved = s->flagByte;
    s->modeByte = mode;
    const bool queried = s->Query();
    s->Refresh(queried && s->Kind() != 1 ? 1 : 0);
    // Restored last because Query and Refresh may have changed it.
    s->flagByte = saved;
}

void Surface_SetFlagBits(DisplaySurface* s, uint32_t bits, bool on) {
    // Setting 0x12 and then clearing 0x02 on an empty word leaves 0x10.
    s->flagWord = on ? s->flagWord | bits : s->flagWord & ~bits;
}

void Surface_SetSecondByteFlag(DisplaySurface* s, bool on) {
    s->secondByteFlag = on ? 1 : 0;
    // Only turning the flag off refreshes the surface.
    if (!on) s->Refresh(1);
}

bool Surface_StateIsSettled(const DisplaySurface* s) {
    const int32_t state = s->State();
    return state == 0 || state == 1 || state == -1;
}

}  // namespace orrery

// Clearing a camera's target by its clear flags, or drawing its background
// object in place of the colour clear.
#include <algorithm>
#include <cmath>

#include "core/numeric/numeric_conversions.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/draw_item_list.h"
#include "render/device/render_device_state.h"
#include "gfx/render_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(CameraBackgroundObjectHooks, g_cameraBackgroundObjectHooks, CameraBackgroundObject,
                 ORRERY_HOOK_FIELD(CameraBackgroundObjectHooks, backgroundObject))
ORRERY_HOOK_SLOT(CameraBackgroundDrawHooks, g_cameraBackgroundDrawHooks, CameraBackgroundDraw,
                 ORRERY_HOOK_FIELD(CameraBackgroundDrawHooks, draw))

namespace {

// A value outside 1 to 4 matches no case in Camera_Clear: its mask stays 0, so the viewport is set
// and nothing is cleared.
constexpr int32_t kClearBackground = 1;
constexpr int32_t kClearSolidColor = 2;
constexpr int32_t kClearDepthOnly = 3;
constexpr int32_t kClearNothing = 4;
constexpr uint32_t kClearColorBit = 1;
constexpr int32_t kDeviceKindLinearBySettingsA = 11;
constexpr int32_t kDeviceKindLinearBySettingsB = 16;

// Halves go up, below zero too: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int32_t RoundHalfUp(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// For two device kinds the render settings decide, and missing settings count as gamma output. For
// other kinds the flag in the device state decides.
bool OutputIsLinear() {
    const int32_t kind = GetGraphicsDeviceCapabilities().deviceKind;
    if (kind == kDeviceKindLinearBySettingsA || kind == kDeviceKindLinearBySettingsB)
        return g_globalRenderSettings != nullptr && g_globalRenderSettings->colorSpace == 1;
    return RenderDeviceState_Get()->camera.linearOutput != 0;
}

}  // namespace

EngineObject* Camera_GetBackgroundObject(Camera* c) {
    // Render code runs without the lighting module in its own tests.
    if (g_cameraBackgroundObjectHooks->backgroundObject == nullptr) return nullptr;
    return g_cameraBackgroundObjectHooks->backgroundObject(c);
}

// Writes four floats and returns out. Red, green and blue are converted for linear output, 49/255
// becoming about 0.0307, while alpha is copied as stored. With a background object to draw, all
// four are zero.
float* Camera_GetClearColor(Camera* c, float* out) {
    if (c->clearFlags == kClearBackground && Camera_GetBackgroundObject(c) != nullptr) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return out;
    }
    const bool linear = OutputIsLinear();
    for (int i = 0; i < 3; ++i)
        out[i] = linear ? Srgb_ToLinear(c->backgroundColor[i]) : c->backgroundColor[i];
    out[3] = c->backgroundColor[3];
    return out;
}

// The colour is passed on as given, so a caller that wants the linear conversion gets it from
// Camera_GetClearColor first. The clear-nothing flag returns before the viewport is touched; in
// the other cases the viewport is set even when nothing is cleared.
void Camera_Clear(Camera* c, const float* color, bool colourOnly) {
    if (c->clearFlags == kClearNothing) return;
    RectF rect;
    Camera_GetRenderRect(c, &rect);
    uint32_t mask = 0;
    switch (c->clearFlags) {
        case kClearBackground:
            // The conditional takes the whole && expression as its test: 6 leaves out the colour
            // bit because the object will cover the target, and 7 applies without an object or
            // when the capability record forces a colour clear.
            mask = Camera_GetBackgroundObject(c) != nullptr && !g_capabilityRecord.forceColorClear ? 6u : 7u;
            break;
        case kClearSolidColor:
            mask = 7;
            break;
        case kClearDepthOnly:
            mask = 6;
            break;
        default:
            break;
    }
    // Solid colour becomes 7 & 1 = 1; depth only becomes 6 & 1 = 0 and so clears nothing.
    if (colourOnly) mask &= kClearColorBit;
    const int32_t layout = RenderDeviceState_Get()->camera.stereoLayout;
    if (layout != 0) {
        // Both eyes side by side in one target: one rectangle per eye.
        const int32_t w = RoundHalfUp(rect.width);
        const int32_t h = RoundHalfUp(rect.height);
        int32_t secondX = 0;
        // The second eye starts at half the target or at the eye's own width, whichever is less: a
        // target 1000 wide with a rectangle 400 wide gives min(500, 400) = 400. Other non-zero
        // layouts leave both rectangles at x 0.
        if (layout == 1) {
            const DeviceSurfaceRecord* target =
                GetGraphicsDevice() != nullptr ? GetGraphicsDevice()->GetColorTarget(0) : nullptr;
            const int32_t half = (target != nullptr ? target->width : g_screenState.width) / 2;
            secondX = std::min(half, w);
        }
        RenderDevice_SetStereoViewport(0, {0, 0, w, h});
        RenderDevice_SetStereoViewport(1, {secondX, 0, w, h});
    } else {
        // The edges are rounded, not the size, so that neighbouring viewports meet. From x 10.4
        // with width 10.3 the right edge 20.7 becomes 21 and the width 11; a neighbour starting at
        // 20.7 also starts at 21.
        const int32_t x = RoundHalfUp(rect.x);
        const int32_t y = RoundHalfUp(rect.y);
        RenderDevice_SetViewport(GetGraphicsDevice(), {x, y, RoundHalfUp(rect.x + rect.width) - x,
                                                       RoundHalfUp(rect.y + rect.height) - y});
    }
    if (mask != 0) RenderDevice_Clear(mask, color, 1.0f, 0);
}

// Both event runs share one list, which is cleared after the second. They happen even when no draw
// hook is installed, but not when the camera has no background object.
void Camera_DrawBackground(Camera* c) {
    if (c->clearFlags != kClearBackground) return;
    EngineObject* background = Camera_GetBackgroundObject(c);
    if (background == nullptr) return;
    DrawItemList list;
    CameraCommandBuffers_Execute(c, kCameraEventBeforeBackground, -1, GlobalRenderState_Get(), &list);
    if (g_cameraBackgroundDrawHooks->draw != nullptr) g_cameraBackgroundDrawHooks->draw(background, c);
    CameraCommandBuffers_Execute(c, kCameraEventAfterBackground, -1, GlobalRenderState_Get(), &list);
    DrawItemList_Clear(&list, false);
}

}  // namespace orrery

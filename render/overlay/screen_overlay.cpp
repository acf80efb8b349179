/*
 * Picks at most one overlay image from the settings and draws it over the screen in pixel
 * coordinates. ScreenOverlay_Draw tests for suppression, chooses a slot and hands over to the
 * placed or the centred draw. Both get the texture from a shared table that loads it on first use,
 * work out a rectangle and pass it to DrawImage. That sets pixel-space matrices on the device for
 * the one draw and puts the old ones back.
 */
#include "render/overlay/screen_overlay.h"

#include <algorithm>
#include <cstring>

#include "gfx/device/device_surface_record.h"
#include "gfx/device/graphics_device.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/texture_base.h"
#include "render/materials/material_pass_draw.h"
#include "gfx/textures/builtin_resources.h"
#include "gfx/render_settings.h"
#include "render/overlay/splash_settings.h"

namespace orrery {

namespace {

constexpr float kUnit = 1.0f;
constexpr float kCentre = 0.5f;
constexpr float kByteScale = 255.0f;
constexpr float kRounding = 0.5f;
constexpr uint32_t kOverlaySuppressingSurfaceFlags = 0x600;
constexpr int32_t kOverlayCopyVariant = 0;

// Clamps each channel to 0..1 before scaling, so the cast stays within a byte. Adding a half
// rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5, which the cast cuts to 255.
ColorRGBA32 ToBytes(const float color[4]) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(std::clamp(color[i], 0.0f, kUnit) * kByteScale + kRounding);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Saves the device matrices and sets pixel-space drawing over the screen.
class ScreenSpaceScope {
public:
    ScreenSpaceScope(GraphicsDevice* device, float w, float h) : device_(device) {
        device->GetViewMatrix(view_);
        device->GetProjectionMatrix(projection_);
        // Maps x from 0..w and y from 0..h to -1..1, with the origin at the bottom left. For w =
        // 400, x = 400 gives 400 * 2 / 400 - 1 = 1.
        const float ortho[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        device->SetProjectionMatrix(ortho);
        device->SetViewMatrix(identity);
    }
    ~ScreenSpaceScope() {
        device_->SetViewMatrix(view_);
        device_->SetProjectionMatrix(projection_);
    }

private:
    GraphicsDevice* device_;
    float view_[16], projection_[16];
};

void DrawImage(const TextureBase* image, const float destination[4], const float color[4]) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    // At least 1, because the projection divides by both sizes.
    const float W = static_cast<float>(std::max(g_screenState.width, 1));
    const float H = static_cast<float>(std::max(g_screenState.height, 1));
    ScreenSpaceScope scope(device, W, H);
    const float source[4] = {0, 0, 1, 1};
    // The plain copy material draws the image as it is.
    MaterialPassDraw_Checked(image, destination, source, ToBytes(color), PreparedVariant_Get(kOverlayCopyVariant),
                             0);
}

}  // namespace

// Slot 3 has neither a name nor a texture, so asking for it gives null. The table lives as long as
// the program, and so do the texture pointers cached in it.
OverlayImageTable* OverlayImageTable_Get() {
    static OverlayImageTable table{{{"Overlay Image 0", nullptr},
                                    {"Overlay Image 1", nullptr},
                                    {"Overlay Image 2", nullptr},
                                    {nullptr, nullptr},
                                    {"Overlay Image Centred", nullptr}}};
    return &table;
}

bool ScreenOverlay_IsSuppressed() {
    if (Display_IsAlternateActive() || Overlay_IsSuppressedByPlayer()) return true;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    // Only the first colour target counts, and either of the two flag bits is enough to suppress.
    // Without a device the answer is false, and DrawImage then returns by itself.
    const DeviceSurfaceRecord* active =
        device->GetColorTargetCount() > 0 ? device->GetColorTarget(0) : nullptr;
    return active != nullptr && (active->flags & kOverlaySuppressingSurfaceFlags) != 0;
}

TextureBase* OverlayImage_Get(OverlayImageTable* table, size_t index) {
    if (index >= kOverlayImageCount) return nullptr;
    OverlayImageEntry& entry = table->entries[index];
    // A failed load leaves the texture null, so the next request tries again.
    if (entry.texture == nullptr && entry.name != nullptr)
        // Resources are engine objects; one of another class is not an image.
        entry.texture = dynamic_cast<TextureBase*>(
            static_cast<EngineObject*>(BuiltinResources_Load(entry.name, std::strlen(entry.name))));
    return entry.texture;
}

int OverlayImage_DrawAt(size_t index, float x, float y, const float color[4]) {
    const TextureBase* image = OverlayImage_Get(OverlayImageTable_Get(), index);
    if (image == nullptr) return 0;
    const float W = static_cast<float>(g_screenState.width), H = static_cast<float>(g_screenState.height);
    const float w = static_cast<float>(image->DataWidth()), h = static_cast<float>(image->DataHeight());
    // -1 means flush with the far edge: for a screen 400 wide and an image 40 wide, 400 - 40 - 1 +
    // 1 = 360. A value of -3 would leave a gap of two pixels. Negative y counts from the top in
    // the same way.
    if (x < 0) x = W - w + x + kUnit;
    if (y < 0) y = H - h + y + kUnit;
    // The rectangle starts at its top edge and has a negative height, so it runs downwards.
    const float destination[4] = {x, y + h, w, -h};
    DrawImage(image, destination, color);
    return static_cast<int>(h);
}

void OverlayImage_DrawCentred(const float color[4]) {
    const TextureBase* image = OverlayImage_Get(OverlayImageTable_Get(), 4);
    if (image == nullptr) return;
    const float W = static_cast<float>(g_screenState.width), H = static_cast<float>(g_screenState.height);
    const float w = static_cast<float>(image->DataWidth()), h = static_cast<float>(image->DataHeight());
    // A 40 by 14 image on a 400 by 300 screen starts at x = 200 - 20 = 180 and y = 150 + 7 = 157,
    // and runs down to 143.
    const float destination[4] = {W * kCentre - w * kCentre, H * kCentre + h * kCentre, w, -h};
    DrawImage(image, destination, color);
}

void ScreenOverlay_Draw() {
    const OverlayImageSettings& s = g_overlayImageSettings;
    if (ScreenOverlay_IsSuppressed() || s.overlayDisabled) return;
    // The first flag set wins. Image 0 is the default, so hideImage0 matters only when none of the
    // other three flags is set.
    if (s.useImage1)
        OverlayImage_DrawAt(1, kOverlayPosition[0], kOverlayPosition[1], kOverlayColor);
    else if (s.useImage2)
        OverlayImage_DrawAt(2, kOverlayPosition[0], kOverlayPosition[1], kOverlayColor);
    else if (s.useCentredImage)
        OverlayImage_DrawCentred(kOverlayColor);
    else if (!s.hideImage0)
        OverlayImage_DrawAt(0, kOverlayPosition[0], kOverlayPosition[1], kOverlayColor);
}

}  // namespace orrery
